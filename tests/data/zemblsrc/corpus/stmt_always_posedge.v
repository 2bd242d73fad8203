module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  always @(posedge clk) r <= r + 1;
endmodule
