`timescale 1ns / 10ps
// %t in $monitor, $strobe and $display follows $timeformat: units,
// precision, suffix and minimum width, set again in the middle of a run.
module top;
  reg [3:0] v;
  initial begin
    $timeformat(-9, 2, " ns", 12);
    v = 0;
    $monitor("[%t] v=%0d", $realtime, v);
    #1.25 v = 1;
    #2 v = 2;
    $strobe("strobe [%t] [%0t]", $time, $realtime);
    #0.5 $timeformat(-12, 0, " ps", 0);
    v = 3;
    #1 $timeformat(-6, 4, "us", 10);
    v = 4;
    #1 $display("display [%t] [%t]", $time, $realtime);
    $timeformat(-9, 1, "", 0);
    #0.05 v = 5;
  end
endmodule
