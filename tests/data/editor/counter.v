`timescale 1ns / 1ps
// A 4-bit counter with a synchronous reset.
module counter(clk, reset, count);
  input clk, reset;
  output [3:0] count;
  reg [3:0] count;
  /* counts up on
     every rising edge */
  always @(posedge clk)
    if (reset) count <= 4'b0;
    else count <= count + 1;
  initial begin
    $display("counter %d", count);
    #10 $finish;
  end
endmodule
