`timescale 1ns / 1ns
module top;
  reg clk;
  reg [3:0] q;
  initial begin
    q = 0;
    #1 clk = 0;
    $monitor("%0d clk=%b q=%0d", $time, clk, q);
    repeat (6) #5 clk = ~clk;
  end
  always @(posedge clk) q <= q + 1;
endmodule
