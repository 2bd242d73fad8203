`timescale 1ns / 1ns
module top;
  reg [7:0] a;
  reg [3:0] x;
  initial begin
    a = 8'b1010_0110;
    x = 4'b1x0z;
    $display("%b|%0b|%b", a, a, x);
    $display("%b", 1'b1);
    $displayb(a, " ", x);
  end
endmodule
