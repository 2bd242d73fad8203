`timescale 1ns / 1ns
module top;
  initial begin
    #7;
    $display("[%t]", $time);
    $display("[%0t]", $time);
    $display("[%t|%d]", $time, $time);
  end
endmodule
