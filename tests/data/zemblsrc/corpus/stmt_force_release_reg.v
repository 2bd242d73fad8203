module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter D = 4;
  initial begin
    force a = 1;
    release a;
  end
endmodule
