`timescale 1ns / 1ns
module top;
  reg p;
  initial begin
    p = 0;
    p <= #5 1;
    p <= #8 0;
  end
  initial begin
    #1 $display("%0d p=%b", $time, p);
    #5 $display("%0d p=%b", $time, p);
    #5 $display("%0d p=%b", $time, p);
  end
endmodule
