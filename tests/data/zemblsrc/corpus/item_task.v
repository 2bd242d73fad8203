module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  task tk;
    input [7:0] v;
    output o;
    begin o = ^v; end
  endtask
endmodule
