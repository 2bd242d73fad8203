module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter P = 1;
  initial P = 2;
endmodule
