module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter D = 4;
  initial begin
    if (a) b = 1; else if (c) b = 0; else b = 1'bx;
  end
endmodule
