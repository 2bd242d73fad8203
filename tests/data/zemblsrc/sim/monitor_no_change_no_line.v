`timescale 1ns / 1ns
module top;
  reg [3:0] a;
  initial begin
    a = 5;
    $monitor("a=%0d at %0d", a, $time);
    #1 a = 5;
    #1 a = 6;
    #1 a = 6;
    #1 a = 7;
  end
endmodule
