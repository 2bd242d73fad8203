module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  wire w1, w2;
  assign w1 = a, w2 = b;
endmodule
