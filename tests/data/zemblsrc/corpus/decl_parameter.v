module t;
  parameter P = 4;
endmodule
