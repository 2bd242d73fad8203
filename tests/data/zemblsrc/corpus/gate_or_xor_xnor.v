module t;
  reg a, b, c, d, e;
  wire w, x, y;
  wire [3:0] v;
  or g1(w, a, b);
  xor g2(x, a, b);
  xnor g3(y, a, b);
endmodule
