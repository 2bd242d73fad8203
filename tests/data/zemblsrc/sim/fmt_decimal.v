`timescale 1ns / 1ns
module top;
  reg [7:0] a;
  reg [15:0] b;
  integer i;
  initial begin
    a = 8'd7; b = 16'd65535; i = -42;
    $display("[%d] [%0d] [%d] [%0d]", a, a, b, b);
    $display("[%d] [%0d]", i, i);
    $display("[%d]", 8'bx);
    $display("[%d]", 8'bz);
  end
endmodule
