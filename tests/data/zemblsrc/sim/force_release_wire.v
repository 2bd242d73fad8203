`timescale 1ns / 1ns
module top;
  reg a;
  wire w;
  assign w = a;
  initial begin
    a = 0;
    #1 $display("w=%b", w);
    force w = 1;
    #1 $display("w=%b forced", w);
    a = 0;
    #1 $display("w=%b forced", w);
    release w;
    #1 $display("w=%b released", w);
    a = 1;
    #1 $display("w=%b", w);
  end
endmodule
