`timescale 1ns / 1ns
module top;
  reg [3:0] r, a;
  initial begin
    a = 4'd5;
    assign r = a;
    #1 $display("r=%0d", r);
    force r = 4'd12;
    #1 $display("r=%0d forced", r);
    a = 4'd6;
    #1 $display("r=%0d forced", r);
    release r;
    #1 $display("r=%0d assign again", r);
    a = 4'd7;
    #1 $display("r=%0d", r);
  end
endmodule
