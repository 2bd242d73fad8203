module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  task w;
    #100 a = 1;
  endtask
  initial fork w; #1 disable w; join
endmodule
