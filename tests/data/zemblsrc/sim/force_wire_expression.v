`timescale 1ns / 1ns
module top;
  reg [3:0] a, b;
  wire [3:0] y;
  assign y = a & b;
  initial begin
    a = 4'b1100; b = 4'b1010;
    #1 $display("y=%b", y);
    force y = b;
    #1 $display("y=%b", y);
    b = 4'b0001;
    #1 $display("y=%b", y);
    release y;
    #1 $display("y=%b", y);
  end
endmodule
