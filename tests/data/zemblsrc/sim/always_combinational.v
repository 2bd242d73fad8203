`timescale 1ns / 1ns
module top;
  reg [3:0] a, b;
  reg [4:0] y;
  always @(a or b) y = a + b;
  initial begin
    #1 a = 1; b = 1;
    #1 $display("y=%0d", y);
    a = 6;
    #1 $display("y=%0d", y);
  end
endmodule
