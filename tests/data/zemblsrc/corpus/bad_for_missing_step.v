module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  initial begin
    for (i = 0; i < 4) a = 1;
  end
endmodule
