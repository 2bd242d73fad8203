module t;
  reg [0:7] a;
endmodule
