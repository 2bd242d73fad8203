`timescale 1ns / 1ns
module top;
  reg [3:0] a, b;
  initial begin
    a = 1; b = 2;
    a <= #0 b;
    b <= #0 a;
    #1 $display("a=%0d b=%0d", a, b);
  end
endmodule
