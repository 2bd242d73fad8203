module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter D = 4;
  initial begin
    begin : inner
      parameter P = 3;
      r = P;
    end
  end
endmodule
