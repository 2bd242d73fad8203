module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  initial begin
    r = {a, b;
  end
endmodule
