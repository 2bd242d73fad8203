`timescale 1ns / 1ns
module top;
  reg [7:0] a, b;
  integer i, j;
  initial begin
    a = 8'd200; b = 8'd7;
    $display("%0d %0d %0d %0d %0d", a + b, a - b, a * b, a / b, a % b);
    i = -17; j = 5;
    $display("%0d %0d", i / j, i % j);
    $display("%b %b %b", a & b, a | b, a ^ b);
    $display("%0d %0d", a << 2, a >> 3);
    $display("%b %b %b", &a, |b, ^a);
    $display("%b", a / 8'd0);
  end
endmodule
