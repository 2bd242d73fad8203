module m(a, b);
  input a;
endmodule
