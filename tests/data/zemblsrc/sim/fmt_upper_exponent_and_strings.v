// %E and %G beside %e and %g for tiny, huge and negative reals, strings
// holding newlines and tabs built at run time, and %0t against %t under
// a timescale with $timeformat changed midway.
`timescale 1ns / 1ps
module top;
  real r; reg [8*12:1] s; integer i;
  initial begin
    r = -1.5e-300;
    $display("%E|%G|%e|%g", r, r, r, r);
    r = 6.02214076e23;
    $display("%E|%G|%12.3E|%0G", r, r, r, r);
    $display("%G|%G|%E", 100000.0, 1000000.0, 0.0);
    s = "a\nb\tc";
    $display("[%s]", s);
    s = {"x", 8'd10, "y", 8'd10};
    $display("[%0s]", s);
    $write("%s", {"line", 8'h0a});
    #3.25 $display("[%t][%0t][%0t]", $realtime, $time, $realtime);
    $timeformat(-9, 2, " ns", 14);
    $display("[%t][%0t]", $realtime, $realtime);
    $display("[%t][%0t]", 0, 0);
  end
endmodule
