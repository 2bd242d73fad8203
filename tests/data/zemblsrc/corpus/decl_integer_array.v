module t;
  integer arr [0:3];
endmodule
