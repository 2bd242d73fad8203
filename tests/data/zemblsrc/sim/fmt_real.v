`timescale 1ns / 1ns
module top;
  real r;
  initial begin
    r = 3.14159;
    $display("%f|%e|%g", r, r, r);
    $display("%f", 2.5);
    r = -0.001;
    $display("%e", r);
    $display("%10.3f|%8.2f|", r, r);
  end
endmodule
