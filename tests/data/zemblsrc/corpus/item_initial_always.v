module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  initial a = 0;
  always #1 a = ~a;
endmodule
