`timescale 1ns / 1ns
module top;
  function [3:0] max4;
    input [3:0] a, b;
    max4 = a > b ? a : b;
  endfunction
  reg [3:0] x, y, z;
  initial begin
    x = 4'd3; y = 4'd11; z = 4'd7;
    $display("max=%0d", max4(max4(x, y), z));
    $display("sum=%0d", max4(x, z) + max4(y, z));
  end
endmodule
