`timescale 1ns / 1ns
module top;
  reg clk;
  reg [3:0] d, q;
  initial begin
    d = 4'd6;
    q = @(posedge clk) d;
    $display("%0d q=%0d", $time, q);
  end
  initial begin
    #1 clk = 0;
    #2 d = 4'd9;
    #2 clk = 1;
  end
endmodule
