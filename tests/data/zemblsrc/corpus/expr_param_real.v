module t;
  parameter R = 2.5, S = R * 2;
endmodule
