`timescale 1ns / 1ns
module top;
  initial begin
    #1000000;
    #1000000;
    $display("%0d", $time);
    #4294967295;
    $display("%0d", $time);
  end
endmodule
