`timescale 1ns / 1ns
module top;
  reg [3:0] w;
  initial begin
    w <= #1 4'd1;
    w <= #2 4'd2;
    w <= #3 4'd3;
  end
  always @(w) $display("%0d w=%0d", $time, w);
endmodule
