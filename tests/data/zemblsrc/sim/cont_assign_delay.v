`timescale 1ns / 1ns
module top;
  reg a;
  wire #3 w = a;
  initial begin
    a = 0;
    #1 a = 1;
    #1 $display("%0d w=%b", $time, w);
    #2 $display("%0d w=%b", $time, w);
  end
endmodule
