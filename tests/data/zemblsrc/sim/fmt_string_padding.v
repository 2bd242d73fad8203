`timescale 1ns / 1ns
module top;
  reg [8*8:1] s;
  initial begin
    s = "hi";
    $display("[%s]", s);
    $display("[%0s]", s);
  end
endmodule
