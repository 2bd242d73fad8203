module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  wire w;
  buf g(w, w, w, w, w, w, w, w, w, a);
endmodule
