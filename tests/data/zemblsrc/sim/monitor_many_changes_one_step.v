`timescale 1ns / 1ns
module top;
  reg [7:0] v;
  initial begin
    $monitor("%0d v=%0d", $time, v);
    v = 1;
    v = 2;
    v = 3;
    #1 v = 4;
    v = 5;
  end
endmodule
