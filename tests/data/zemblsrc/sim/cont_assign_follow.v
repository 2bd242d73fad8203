`timescale 1ns / 1ns
module top;
  reg [3:0] a, b;
  wire [4:0] s;
  assign s = a + b;
  initial begin
    a = 1; b = 2;
    #1 $display("s=%0d", s);
    a = 7;
    #1 $display("s=%0d", s);
    b = 9;
    #1 $display("s=%0d", s);
  end
endmodule
