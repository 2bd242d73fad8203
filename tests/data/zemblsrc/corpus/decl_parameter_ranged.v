module t;
  parameter [3:0] P = 5;
endmodule
