`timescale 1ns / 1ns
module top;
  event e1, e2, e3;
  initial #1 -> e1;
  always @(e1) begin #1 $display("e1 at %0d", $time); -> e2; end
  always @(e2) begin #2 $display("e2 at %0d", $time); -> e3; end
  always @(e3) $display("e3 at %0d", $time);
endmodule
