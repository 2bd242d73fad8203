module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter D = 4;
  initial begin
    for (i = 0; i < 8; i = i + 2) begin r = r + i; s = s - 1; end
  end
endmodule
