`timescale 1ns / 1ns
// A monitor turned off later in the step in which its argument changed
// prints nothing for that step; turned on again, it prints at once.
module top;
  reg [3:0] a;
  initial begin
    a = 0;
    $monitor("%0t a=%0d", $time, a);
    #1 a = 1;
    $monitoroff;
    #1 a = 2;
    $monitoron;
    #1 a = 3;
  end
endmodule
