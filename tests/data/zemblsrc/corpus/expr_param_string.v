module t;
  parameter S = "hello";
endmodule
