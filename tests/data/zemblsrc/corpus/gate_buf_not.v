module t;
  reg a, b, c, d, e;
  wire w, x, y;
  wire [3:0] v;
  buf g1(w, x, a);
  not g2(y, b);
endmodule
