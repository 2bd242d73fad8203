`timescale 1ns / 1ns
module top;
  reg q;
  initial begin
    #1 q = 1'bx;
    #1 q = 1;
  end
  initial begin
    wait (q) $display("q true at %0d", $time);
  end
endmodule
