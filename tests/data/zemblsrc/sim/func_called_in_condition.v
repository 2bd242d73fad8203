`timescale 1ns / 1ns
module top;
  function is_even;
    input [7:0] v;
    is_even = ~v[0];
  endfunction
  integer i;
  initial for (i = 0; i < 6; i = i + 1) if (is_even(i)) $display("%0d even", i); else $display("%0d odd", i);
endmodule
