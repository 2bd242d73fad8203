module t;
  reg a, b, c, d, e;
  wire w, x, y;
  wire [3:0] v;
  tranif0 t1(w, x, a);
  tranif1 t2(w, x, b);
  rtranif0 t3(x, y, a);
  rtranif1 t4(x, y, b);
endmodule
