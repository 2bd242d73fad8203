module t;
  wire w;
endmodule
