module t;
  reg a, b, c, d, e;
  wire w, x, y;
  wire [3:0] v;
  and #(1:2:3, 4:5:6) g(w, a, b);
endmodule
