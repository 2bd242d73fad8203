`timescale 1ns / 1ns
module top;
  reg [7:0] r [0:7];
  integer i;
  initial begin
    for (i = 0; i < 8; i = i + 1) r[i] = i;
    for (i = 0; i < 8; i = i + 1) r[i] <= r[7 - i];
    #1 for (i = 0; i < 8; i = i + 1) $write("%0d ", r[i]);
    $display("");
  end
endmodule
