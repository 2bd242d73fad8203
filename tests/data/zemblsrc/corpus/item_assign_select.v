module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  wire [7:0] w;
  assign w[3:0] = r[3:0];
  assign w[7] = a;
endmodule
