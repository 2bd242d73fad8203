`timescale 1ns / 1ns
// Processes that wait on one named event or one register are woken in the
// order they began to wait.
module top;
  event e;
  reg r;
  initial #5 -> e;
  initial @(e) $display("A (waits from 0)");
  initial #1 @(e) $display("B (waits from 1)");
  initial #2 @(e) $display("C (waits from 2)");
  initial @(e) $display("D (waits from 0)");
  initial begin r = 0; #10 r = 1; end
  initial @(r) $display("rA (waits from 0)");
  initial #1 @(r) $display("rB (waits from 1)");
  initial @(r) $display("rC (waits from 0)");
endmodule
