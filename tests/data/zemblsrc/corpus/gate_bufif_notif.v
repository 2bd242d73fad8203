module t;
  reg a, b, c, d, e;
  wire w, x, y;
  wire [3:0] v;
  bufif0 g1(w, a, b);
  bufif1 g2(w, a, c);
  notif0 g3(x, a, b);
  notif1 g4(x, a, c);
endmodule
