`timescale 1ns / 1ns
module top;
  reg clk;
  reg [3:0] a;
  initial begin
    clk = 0; a = 0;
    a <= @(posedge clk) 4'd7;
    #3 $display("%0d a=%0d", $time, a);
    #2 clk = 1;
    #1 $display("%0d a=%0d", $time, a);
  end
endmodule
