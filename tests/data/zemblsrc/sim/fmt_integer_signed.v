`timescale 1ns / 1ns
module top;
  integer a, b;
  initial begin
    a = -1; b = 2147483647;
    $display("%d %d", a, b);
    $display("%0d %0d", a, b);
    $display("%h %b", a, 4'b1001);
    a = a * 3;
    $display("%0d", a);
  end
endmodule
