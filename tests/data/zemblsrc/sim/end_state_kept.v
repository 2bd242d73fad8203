// What a run leaves behind at its end: a time format, the seed of $random,
// a monitor switched off, a file still open, a value forced.
`timescale 1ns/1ps
module top;
  reg [7:0] a;
  wire [7:0] w = a;
  integer f, r1, r2;
  initial begin
    a = 0;
    $monitor("m a=%0d w=%0d", a, w);
    #1.5 $display("first: %t", $realtime);
    r1 = $random;
    r2 = $random;
    $display("random %0d %0d", r1, r2);
    f = $fopen("end_state_kept.txt");
    $fdisplay(f, "written at %0t", $time);
    #1 a = 3;
    #1 $timeformat(-9, 2, " ns", 12);
    $display("after: %t", $realtime);
    force w = 8'd9;
    #1 a = 4;
    #1 $monitoroff;
    a = 5;
    #1 $display("a=%0d w=%0d", a, w);
    $finish;
  end
endmodule
