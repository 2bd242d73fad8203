module t;
  wire t;
endmodule
