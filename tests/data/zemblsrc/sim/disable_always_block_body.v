`timescale 1ns / 1ns
module top;
  reg clk;
  integer n;
  initial begin
    clk = 0; n = 0;
    repeat (8) #1 clk = ~clk;
  end
  always @(posedge clk) begin : body
    n = n + 1;
    if (n == 2) disable body;
    $display("n=%0d at %0d", n, $time);
  end
endmodule
