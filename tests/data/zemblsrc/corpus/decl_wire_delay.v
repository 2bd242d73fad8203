module t;
  wire #3 w;
endmodule
