`timescale 1ns / 1ns
module top;
  reg clk;
  initial begin
    clk = 0;
    forever #5 clk = ~clk;
  end
  initial begin
    #23 $display("finishing at %0d", $time);
    $finish;
  end
  always @(posedge clk) $display("tick %0d", $time);
endmodule
