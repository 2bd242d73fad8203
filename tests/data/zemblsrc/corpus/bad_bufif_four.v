module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  wire w;
  bufif1 g(w, a, b, c);
endmodule
