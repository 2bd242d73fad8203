`timescale 1ns / 1ns
// A non-blocking assignment with an event control takes its value when it
// runs and updates in the update region of the step its event comes in:
// the process that makes the event, and #0 waits, still see the old value.
module top;
  reg clk;
  reg [3:0] a, b, m [0:1];
  integer i;
  initial begin
    clk = 0; a = 0; b = 0; m[0] = 0; m[1] = 0; i = 0;
    a <= @(posedge clk) 4'd7;
    b <= @(posedge clk) 4'd1;
    b <= @(posedge clk) 4'd2;
    #1 i = 1;
    m[i] <= @(posedge clk) 4'd5;
    #1 clk = 1;
    $display("%0t after the edge a=%0d b=%0d m=%0d,%0d", $time, a, b, m[0], m[1]);
    #0 $display("%0t #0 a=%0d b=%0d m=%0d,%0d", $time, a, b, m[0], m[1]);
    $strobe("%0t strobe a=%0d b=%0d m=%0d,%0d", $time, a, b, m[0], m[1]);
  end
  always @(a) $display("%0t a woke a=%0d", $time, a);
endmodule
