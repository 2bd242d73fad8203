module t;
  reg a;
  wire w = a;
endmodule
