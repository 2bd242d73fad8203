module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  real f;
  initial a = f[0];
endmodule
