`timescale 1ns / 1ns
module top;
  function integer fact;
    input [31:0] n;
    integer i;
    begin
      fact = 1;
      for (i = 2; i <= n; i = i + 1) fact = fact * i;
    end
  endfunction
  integer k;
  initial for (k = 0; k < 8; k = k + 1) $display("%0d! = %0d", k, fact(k));
endmodule
