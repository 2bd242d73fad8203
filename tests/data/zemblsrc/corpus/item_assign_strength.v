module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  wire w;
  assign (strong1, weak0) w = a;
endmodule
