module t;
  time t;
endmodule
