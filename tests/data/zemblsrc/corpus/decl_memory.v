module t;
  reg [7:0] m [0:255];
endmodule
