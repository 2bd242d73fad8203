module t(a);
  input a, b;
endmodule
