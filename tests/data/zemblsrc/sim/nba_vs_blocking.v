`timescale 1ns / 1ns
module top;
  reg [3:0] a, b, c;
  initial begin
    a = 1; b = 2; c = 3;
    a = b; b = c; c = a;
    $display("blocking %0d %0d %0d", a, b, c);
    a = 1; b = 2; c = 3;
    a <= b; b <= c; c <= a;
    #0 $display("after #0 %0d %0d %0d", a, b, c);
    #1 $display("nonblocking %0d %0d %0d", a, b, c);
  end
endmodule
