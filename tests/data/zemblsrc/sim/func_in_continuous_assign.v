`timescale 1ns / 1ns
module top;
  function [7:0] inc;
    input [7:0] v;
    inc = v + 1;
  endfunction
  reg [7:0] r;
  wire [7:0] w = inc(r);
  initial begin
    r = 8'd4;
    #1 $display("w=%0d", w);
    r = 8'd254;
    #1 $display("w=%0d", w);
  end
endmodule
