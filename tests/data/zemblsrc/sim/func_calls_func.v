`timescale 1ns / 1ns
module top;
  function [7:0] sq;
    input [7:0] v;
    sq = v * v;
  endfunction
  function [7:0] sumsq;
    input [7:0] a, b;
    sumsq = sq(a) + sq(b);
  endfunction
  initial $display("sumsq=%0d %0d", sumsq(8'd3, 8'd4), sumsq(sq(8'd2), 8'd1));
endmodule
