`timescale 1ns / 1ns
module top;
  reg [3:0] bus;
  initial begin
    bus = 4'b0000;
    #1 bus = 4'b0010;
    #1 bus = 4'b0011;
    #1 bus = 4'b0110;
    #1 bus = 4'b0111;
  end
  always @(posedge bus) $display("posedge bus at %0d bus=%b", $time, bus);
endmodule
