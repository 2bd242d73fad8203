module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  always @(a or b or c) s = {a, b, c};
endmodule
