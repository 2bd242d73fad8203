module t;
  reg a, b, c;
endmodule
