`timescale 1ns / 1ns
module top;
  reg [8:0] a;
  reg [5:0] b;
  initial begin
    a = 9'o754; b = 6'o07;
    $display("%o|%0o|%o", a, b, b);
    $displayo(a);
  end
endmodule
