module t;
  real r, q;
endmodule
