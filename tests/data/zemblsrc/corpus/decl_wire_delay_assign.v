module t;
  reg a;
  wire #2 w = ~a;
endmodule
