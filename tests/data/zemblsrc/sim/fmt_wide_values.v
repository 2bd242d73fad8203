`timescale 1ns / 1ns
module top;
  reg [99:0] w;
  initial begin
    w = 100'h1_2345_6789_abcd_ef01_2345_6789;
    $display("%h", w);
    $display("%d", w);
    $display("%0d", w);
    w = ~w;
    $display("%h", w);
  end
endmodule
