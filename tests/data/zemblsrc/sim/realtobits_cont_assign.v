`timescale 1ns / 1ns
// $realtobits in a continuous assignment follows its real argument.
module top;
  real r;
  wire [63:0] w = $realtobits(r);
  wire [63:0] w5 = $realtobits(r) + 1;
  wire [63:0] w6;
  assign w6 = $realtobits(r);
  initial begin
    #1 $display("%h %h %h", w, w5, w6);
    r = 1.5;
    #1 $display("%h %h %h", w, w5, w6);
    r = -2.0;
    #1 $display("%h %h %h", w, w5, w6);
  end
endmodule
