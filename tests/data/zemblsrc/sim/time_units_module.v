`timescale 1ns / 1ns
`timescale 1us / 1ns
module top;
  initial begin
    #2 $display("%0d %0f", $time, $realtime);
    #0.5 $display("%0d %0f", $time, $realtime);
  end
endmodule
