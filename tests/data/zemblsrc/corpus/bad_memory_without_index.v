module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  reg [7:0] m [0:3];
  initial r = m;
endmodule
