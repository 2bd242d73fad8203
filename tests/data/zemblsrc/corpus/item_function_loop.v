module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  function [3:0] cnt;
    input [7:0] v;
    integer k;
    begin
      cnt = 0;
      for (k = 0; k < 8; k = k + 1) cnt = cnt + v[k];
    end
  endfunction
endmodule
