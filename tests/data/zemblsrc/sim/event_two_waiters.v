`timescale 1ns / 1ns
module top;
  event e;
  initial #5 -> e;
  initial begin @(e) $display("waiter A at %0d", $time); end
  initial begin #1 @(e) #1 $display("waiter B at %0d", $time); end
endmodule
