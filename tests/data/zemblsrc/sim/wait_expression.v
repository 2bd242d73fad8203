`timescale 1ns / 1ns
module top;
  reg [3:0] a, b;
  initial begin
    a = 0; b = 0;
    #1 a = 3;
    #1 b = 2;
    #1 b = 4;
  end
  initial begin
    wait (a + b > 5) $display("sum>5 at %0d a=%0d b=%0d", $time, a, b);
  end
endmodule
