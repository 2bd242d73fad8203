module t;
  parameter P = 1:2:3;
endmodule
