`timescale 1ns / 1ns
module top;
  reg [3:0] r;
  initial begin
    r = 4'd1;
    #1 force r = 4'd9;
    #1 $display("r=%0d", r);
    r = 4'd2;
    #1 $display("r=%0d (forced)", r);
    release r;
    #1 $display("r=%0d (released keeps)", r);
    r = 4'd3;
    #1 $display("r=%0d", r);
  end
endmodule
