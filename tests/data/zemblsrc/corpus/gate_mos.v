module t;
  reg a, b, c, d, e;
  wire w, x, y;
  wire [3:0] v;
  nmos g1(w, a, b);
  pmos g2(w, a, c);
  rnmos g3(x, a, b);
  rpmos g4(x, a, c);
endmodule
