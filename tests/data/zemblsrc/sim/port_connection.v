`timescale 1ns / 1ns
module adder(a, b, s);
  input [3:0] a, b;
  output [4:0] s;
  assign s = a + b;
endmodule
module top;
  reg [3:0] x, y;
  wire [4:0] z;
  adder u(x, y, z);
  initial begin
    x = 4'd9; y = 4'd8;
    #1 $display("z=%0d", z);
  end
endmodule
