module t(a);
  input a;
  reg a;
endmodule
