`timescale 1ns / 1ns
module top;
  reg s;
  initial begin
    #1 s = 0;
    #1 s = 1;
    #1 s = 0;
    #1 s = 1;
    #1 s = 0;
  end
  always @(posedge s) $display("pos at %0d", $time);
  always @(negedge s) $display("neg at %0d", $time);
endmodule
