module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter D = 4;
  initial begin
    if (a) if (b) c = 1; else c = 0;
  end
endmodule
