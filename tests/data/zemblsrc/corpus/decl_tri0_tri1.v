module t;
  tri0 a;
  tri1 b;
endmodule
