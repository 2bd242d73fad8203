module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  task t1;
    input x;
    a = x;
  endtask
  task t2;
    a = 0;
  endtask
  initial begin
    t1(b);
    t2;
  end
endmodule
