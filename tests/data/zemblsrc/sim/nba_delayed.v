`timescale 1ns / 1ns
module top;
  reg [3:0] a;
  initial begin
    a = 0;
    a <= #5 4'd5;
    a <= #3 4'd3;
    #1 $display("%0d a=%0d", $time, a);
    #3 $display("%0d a=%0d", $time, a);
    #2 $display("%0d a=%0d", $time, a);
  end
endmodule
