module t;
  event e1, e2;
endmodule
