`timescale 1ns / 1ns
module top;
  integer i;
  reg [7:0] r;
  initial begin
    r = 0;
    for (i = 0; i < 3; i = i + 1) begin
      #2 r <= r + 5;
      $strobe("%0d r=%0d", $time, r);
    end
  end
endmodule
