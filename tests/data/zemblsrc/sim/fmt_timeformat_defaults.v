// $timeformat without arguments: the units are the simulation precision,
// no digits after the point, no suffix and a width of 20; before any call
// %t prints in the precision as well.
`timescale 1ns/10ps
module sub;
  initial #3 $display("[%t]", $realtime);
endmodule
`timescale 1us/1us
module top;
  sub s();
  initial begin
    #1 $display("[%t]", $time);
    $timeformat(-6, 3, " us", 12);
    $display("[%t]", $time);
    $timeformat;
    $display("[%t]", $time);
  end
endmodule
