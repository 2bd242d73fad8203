`timescale 1ns / 1ns
module top;
  function [15:0] widen;
    input [3:0] v;
    widen = {v, v, v, v};
  endfunction
  initial $display("%h", widen(4'hc));
endmodule
