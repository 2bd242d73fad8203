`timescale 1ns / 1ns
module top;
  initial begin
    #42;
    $display("%0d %0d %0f", $time, $stime, $realtime);
  end
endmodule
