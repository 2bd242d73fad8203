`timescale 1ns / 1ns
module top;
  reg [7:0] m [0:3];
  integer i;
  initial begin
    i = 2;
    m[i] = #3 8'h5a;
    $display("%0d m[2]=%h", $time, m[2]);
  end
endmodule
