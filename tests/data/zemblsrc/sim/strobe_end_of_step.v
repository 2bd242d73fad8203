`timescale 1ns / 1ns
module top;
  reg [3:0] a;
  initial begin
    a = 1;
    $strobe("strobe a=%0d", a);
    $display("display a=%0d", a);
    a = 2;
    a <= 3;
  end
endmodule
