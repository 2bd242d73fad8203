`timescale 1ns / 1ns
module top;
  reg [3:0] x;
  initial begin
    x = 1;
    $strobe("strobe x=%0d", x);
    #0 x = 2;
    $display("display x=%0d", x);
    #0 x = 3;
  end
endmodule
