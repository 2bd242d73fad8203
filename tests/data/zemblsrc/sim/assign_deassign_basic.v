`timescale 1ns / 1ns
module top;
  reg [3:0] r, src;
  initial begin
    r = 4'd1; src = 4'd5;
    #1 assign r = src;
    #1 $display("%0d r=%0d", $time, r);
    src = 4'd7;
    #1 $display("%0d r=%0d", $time, r);
    r = 4'd2;
    #1 $display("%0d r=%0d (write ignored)", $time, r);
    deassign r;
    #1 $display("%0d r=%0d (kept)", $time, r);
    r = 4'd3;
    #1 $display("%0d r=%0d", $time, r);
  end
endmodule
