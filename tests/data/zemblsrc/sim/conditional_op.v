`timescale 1ns / 1ns
module top;
  reg c;
  reg [3:0] a, b;
  initial begin
    a = 4'b1010; b = 4'b1001;
    c = 1; $display("%b", c ? a : b);
    c = 0; $display("%b", c ? a : b);
    c = 1'bx; $display("%b", c ? a : b);
  end
endmodule
