module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  function [7:0] sum;
    input [7:0] p, q;
    reg [7:0] t;
    begin
      t = p + q;
      sum = t;
    end
  endfunction
endmodule
