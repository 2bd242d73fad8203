module t;
  reg [7:0] a;
endmodule
