`timescale 1ns / 1ns
module top;
  reg [3:0] a;
  initial begin
    a = 0;
    $monitor("a=%0d", a);
    #1 a = 1;
    #1 $monitoroff;
    a = 2;
    #1 a = 3;
    #1 $monitoron;
    #1 a = 4;
  end
endmodule
