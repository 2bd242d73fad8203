`timescale 1ns / 1ns
module top;
  initial begin
    #3 $display("stopping at %0t", $time);
    $stop;
  end
endmodule
