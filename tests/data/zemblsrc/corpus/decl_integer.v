module t;
  integer i, j;
endmodule
