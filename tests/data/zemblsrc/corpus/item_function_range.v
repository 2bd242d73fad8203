module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  function [7:0] inc;
    input [7:0] v;
    inc = v + 1;
  endfunction
  initial r = inc(r);
endmodule
