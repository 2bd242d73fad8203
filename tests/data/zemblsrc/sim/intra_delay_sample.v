`timescale 1ns / 1ns
module top;
  reg [7:0] a, b;
  initial begin
    b = 8'd1;
    a = #5 b;
    $display("%0d a=%0d", $time, a);
  end
  initial begin
    #2 b = 8'd2;
    #1 b = 8'd3;
  end
endmodule
