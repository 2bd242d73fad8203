module t;
  reg a, b, c, d, e;
  wire w, x, y;
  wire [3:0] v;
  tran t1(w, x);
  rtran t2(x, y);
endmodule
