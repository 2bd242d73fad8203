`timescale 1ns / 1ns
module top;
  reg f;
  initial begin
    f = 1;
    #2 wait (f) $display("passed at %0d", $time);
  end
endmodule
