module t;
  parameter W = 8;
  reg [W-1:0] r;
  wire [W*2-1:W] w;
endmodule
