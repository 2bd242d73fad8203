`timescale 1ns / 1ns
module top;
  reg [15:0] a;
  reg [11:0] x;
  initial begin
    a = 16'hBEEF;
    x = 12'hx5z;
    $display("%h|%H|%x|%0h", a, a, a, 16'h00f);
    $display("%h", x);
    $displayh(a, " ", 8'd255);
  end
endmodule
