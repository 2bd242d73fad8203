`timescale 1ns / 1ns
module top;
  reg [7:0] base;
  function [7:0] offset;
    input [7:0] k;
    offset = base + k;
  endfunction
  initial begin
    base = 8'd100;
    $display("%0d", offset(8'd5));
    base = 8'd200;
    $display("%0d", offset(8'd5));
  end
endmodule
