`timescale 1ns / 1ns
module top;
  initial begin
    $timeformat(-9, 2, " ns", 12);
    #5;
    $display("[%t]", $time);
    $timeformat(-9, 0, "", 5);
    #20;
    $display("[%t]", $time);
  end
endmodule
