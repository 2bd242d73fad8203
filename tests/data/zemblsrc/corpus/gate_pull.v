module t;
  reg a, b, c, d, e;
  wire w, x, y;
  wire [3:0] v;
  pullup p1(w);
  pulldown p2(x);
endmodule
