module t;
  reg a, b, c, d, e;
  wire w, x, y;
  wire [3:0] v;
  and #(2, 3) g(w, a, b);
endmodule
