module t;
  parameter A = 1, B = 2, C = A + B;
endmodule
