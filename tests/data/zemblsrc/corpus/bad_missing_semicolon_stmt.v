module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  initial begin
    a = 1
    b = 2;
  end
endmodule
