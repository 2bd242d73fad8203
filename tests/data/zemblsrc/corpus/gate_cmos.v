module t;
  reg a, b, c, d, e;
  wire w, x, y;
  wire [3:0] v;
  cmos g1(w, a, b, c);
  rcmos g2(x, a, b, c);
endmodule
