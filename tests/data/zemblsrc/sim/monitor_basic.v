`timescale 1ns / 1ns
module top;
  reg [3:0] a, b;
  initial begin
    $monitor("%0d a=%0d b=%0d", $time, a, b);
    a = 0; b = 0;
    #1 a = 1;
    #1 b = 2;
    #1 a = 3; b = 4;
    #1;
  end
endmodule
