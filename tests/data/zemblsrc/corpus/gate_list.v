module t;
  reg a, b, c, d, e;
  wire w, x, y;
  wire [3:0] v;
  and g1(w, a, b), g2(x, b, c), (y, a, c);
endmodule
