`timescale 1ns / 1ns
module top;
  reg [3:0] a;
  initial begin
    a = 1;
    #0 $display("A sees %0d", a);
  end
  initial begin
    #1 a = 2;
    #0 $display("B at 1: %0d", a);
    #0 $display("B again: %0d", a);
  end
endmodule
