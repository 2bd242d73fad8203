`timescale 1ns / 1ns
module top;
  reg [7:0] x;
  integer i;
  initial begin
    x = 0;
    for (i = 0; i < 4; i = i + 1)
      x = #2 x + 3;
    $display("%0d x=%0d", $time, x);
  end
endmodule
