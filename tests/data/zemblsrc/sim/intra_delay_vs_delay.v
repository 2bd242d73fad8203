`timescale 1ns / 1ns
module top;
  reg [7:0] a, b, c;
  initial begin
    b = 10;
    a = #4 b;
    #4 c = b;
    $display("%0d a=%0d c=%0d", $time, a, c);
  end
  initial #2 b = 20;
endmodule
