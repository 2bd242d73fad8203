`timescale 1ns / 1ns
module top;
  function [7:0] double;
    input [7:0] x;
    double = x * 2;
  endfunction
  initial $display("%0d %0d", double(8'd21), double(8'd100));
endmodule
