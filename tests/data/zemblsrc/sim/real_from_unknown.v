`timescale 1ns / 1ns
// A value with an x or z bit converts to the real 0.0.
module top;
  time tm;
  integer i;
  reg [3:0] v;
  real r;
  initial begin
    r = tm; $display("%f", r);
    r = i; $display("%f", r);
    v = 4'b1z01; r = v; $display("%f", r);
    v = 4'b1101; r = v; $display("%f", r);
    i = -3; r = i; $display("%f", r);
    r = 4'bx + 1.5; $display("%f", r);
  end
endmodule
