`timescale 1ns / 1ns
module top;
  initial begin
    $display("%0d", $time);
    #15 $display("%0d", $time);
    #1000 $display("%0d", $time);
  end
endmodule
