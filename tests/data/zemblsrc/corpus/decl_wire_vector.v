module t;
  wire [15:0] w;
endmodule
