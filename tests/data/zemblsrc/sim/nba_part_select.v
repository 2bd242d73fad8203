`timescale 1ns / 1ns
module top;
  reg [15:0] w;
  initial begin
    w = 16'h0000;
    w[7:4] <= 4'ha;
    w[15:12] <= 4'h5;
    #1 $display("w=%h", w);
  end
endmodule
