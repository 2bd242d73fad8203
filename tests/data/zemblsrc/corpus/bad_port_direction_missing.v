module t(a, b);
  input a;
endmodule
