`timescale 1ns / 1ns
`timescale 1ns / 1ps
module fast;
  initial #3 $display("fast %0d %0f", $time, $realtime);
endmodule
`timescale 1us / 1ps
module top;
  fast f();
  initial #1 $display("top %0d %0f", $time, $realtime);
endmodule
