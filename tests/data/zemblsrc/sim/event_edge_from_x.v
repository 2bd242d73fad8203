`timescale 1ns / 1ns
module top;
  reg s;
  initial begin
    #1 s = 1;
    #1 s = 1'bx;
    #1 s = 0;
    #1 s = 1'bz;
    #1 s = 1;
  end
  always @(posedge s) $display("posedge at %0d s=%b", $time, s);
  always @(negedge s) $display("negedge at %0d s=%b", $time, s);
endmodule
