`timescale 1ns / 1ns
module top;
  reg [3:0] a, b;
  initial begin
    a = 4'd5; b = 4'd9;
    $display("%b %b %b %b %b %b", a < b, a <= b, a > b, a >= b, a == b, a != b);
    b = 4'b1x01;
    $display("%b %b %b %b", a == b, a != b, a === b, a !== b);
    $display("%b %b", 4'b1x01 === b, (a < b));
  end
endmodule
