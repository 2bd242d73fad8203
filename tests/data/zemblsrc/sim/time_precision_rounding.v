`timescale 1ns / 1ns
`timescale 10ns / 1ns
module top;
  initial begin
    #1.5 $display("%0d %0f", $time, $realtime);
    #2.25 $display("%0d %0f", $time, $realtime);
  end
endmodule
