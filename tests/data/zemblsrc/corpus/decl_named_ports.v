module t(.x(a), .y(b));
  input a;
  output b;
  assign b = a;
endmodule
