module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  wire [1:0] w;
  wire x;
  assign {x, w} = {a, b, c};
endmodule
