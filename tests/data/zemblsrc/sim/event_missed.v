`timescale 1ns / 1ns
module top;
  event e;
  initial begin
    -> e;
    #2 -> e;
  end
  initial begin
    #1 @(e) $display("caught at %0d", $time);
  end
endmodule
