module t;
  reg a, b;
  wire w1 = a, w2 = b;
endmodule
