module t;
  parameter A = 2, B = A * 3 + 1, C = {A[1:0], B[2]}, D = A ? B : 0;
endmodule
