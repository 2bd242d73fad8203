module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter D = 4;
  initial begin
    fork : f
      reg t;
      #1 t = 1;
      #2 disable f;
    join
  end
endmodule
