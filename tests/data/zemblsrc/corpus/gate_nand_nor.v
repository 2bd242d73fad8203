module t;
  reg a, b, c, d, e;
  wire w, x, y;
  wire [3:0] v;
  nand g1(w, a, b);
  nor g2(x, a, b);
endmodule
