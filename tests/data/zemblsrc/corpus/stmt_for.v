module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter D = 4;
  initial begin
    for (i = 0; i < 8; i = i + 1) r[i] = 1'b0;
  end
endmodule
