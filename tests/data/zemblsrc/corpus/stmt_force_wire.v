module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  wire w;
  initial begin
    force w = 1;
    #1 release w;
  end
endmodule
