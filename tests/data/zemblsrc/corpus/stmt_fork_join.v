module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter D = 4;
  initial begin
    fork
      #1 a = 1;
      #2 b = 1;
    join
  end
endmodule
