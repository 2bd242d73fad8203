module t(a, b, c);
  input a;
  output b;
  inout c;
endmodule
