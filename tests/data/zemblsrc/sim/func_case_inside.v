`timescale 1ns / 1ns
module top;
  function [7:0] decode;
    input [1:0] sel;
    case (sel)
      2'b00: decode = 8'h01;
      2'b01: decode = 8'h02;
      2'b10: decode = 8'h04;
      default: decode = 8'h08;
    endcase
  endfunction
  integer i;
  initial for (i = 0; i < 4; i = i + 1) $display("%b -> %b", i[1:0], decode(i));
endmodule
