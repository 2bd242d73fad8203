module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter D = 4;
  initial begin
    $display("r=%b s=%h t=%0t", r, s, $time);
  end
endmodule
