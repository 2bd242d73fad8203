`timescale 1ns / 1ns
module top;
  reg [3:0] a, b;
  initial begin
    a = 0; b = 0;
    $monitor("first a=%0d", a);
    #1 a = 1;
    #1 $monitor("second b=%0d", b);
    #1 b = 1;
    #1 a = 2;
  end
endmodule
