module t;
  time ts [0:1];
endmodule
