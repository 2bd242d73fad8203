`timescale 1ns / 1ns
module top;
  reg [7:0] r, s;
  initial begin
    s = 8'd1;
    r = 8'd0;
    force r = s;
    #1 $display("r=%0d", r);
    s = 8'd2;
    #1 $display("r=%0d", r);
    release r;
    s = 8'd3;
    #1 $display("r=%0d", r);
  end
endmodule
