`timescale 1ns / 1ns
module top;
  reg clk;
  reg [7:0] x, y;
  initial begin
    x = 8'h0f; y = 8'hf0;
    #1 clk = 0;
    repeat (4) #5 clk = ~clk;
  end
  always @(posedge clk) begin
    x <= y;
    y <= x;
  end
  always @(negedge clk) $display("%0d x=%h y=%h", $time, x, y);
endmodule
