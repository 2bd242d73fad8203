`timescale 1ns / 1ns
module top;
  reg [7:0] v;
  initial begin
    #1 v = 0;
    #1 v = 8'h10;
    #1 v = 8'h10;
    #1 v = 8'h11;
  end
  always @(v) $display("v changed to %h at %0d", v, $time);
endmodule
