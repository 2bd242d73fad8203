module t;
  triand a;
  trior b;
endmodule
