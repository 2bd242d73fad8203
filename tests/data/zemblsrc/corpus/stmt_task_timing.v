module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  task pulse;
    begin a = 1; #5 a = 0; @(posedge clk) a = 1; end
  endtask
  initial pulse;
endmodule
