module t;
  reg a;
endmodule
