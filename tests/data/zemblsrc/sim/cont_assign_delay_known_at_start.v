// Continuous assignments with delays whose right side is known from the
// start: a constant, an expression a constant decides, a net declaration
// assignment. Each drives its value only once its delay has passed.
`timescale 1ns / 1ns
module top;
  reg a;
  wire y, z, zero;
  wire #4 decl = 1'b0;
  wire [3:0] v;
  assign #5 y = 1'b1;
  assign #(2, 3) v = 4'b1010;
  assign #6 zero = a & 1'b0;
  assign #7 z = a | 1'b1;
  initial $monitor("%0t %b %b %b %b %b", $time, y, decl, v, zero, z);
endmodule
