`timescale 1ns / 1ns
module top;
  initial begin
    #3 $display("stopping at %0d", $time);
    $stop;
  end
endmodule
