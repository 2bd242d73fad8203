module t;
  parameter [7:0] P = 8'hA5;
  reg [P[3:0]:0] r;
endmodule
