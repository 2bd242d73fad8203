`timescale 1ns / 1ns
module top;
  event a, b;
  initial begin
    #2 -> b;
    #2 -> a;
  end
  initial begin
    @(a or b) $display("one at %0d", $time);
    @(a or b) $display("two at %0d", $time);
  end
endmodule
