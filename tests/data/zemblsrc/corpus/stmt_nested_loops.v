module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter D = 4;
  initial begin
    for (i = 0; i < 2; i = i + 1) repeat (2) while (a) a = 0;
  end
endmodule
