module t;
  reg a, b, c, d, e;
  wire w, x, y;
  wire [3:0] v;
  and g(w, a & b, ~c);
endmodule
