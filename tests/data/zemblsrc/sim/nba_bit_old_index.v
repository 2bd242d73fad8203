`timescale 1ns / 1ns
module top;
  reg [7:0] r;
  integer i;
  initial begin
    r = 8'h00; i = 2;
    r[i] <= 1'b1;
    i = 5;
    r[i] <= 1'b1;
    i = 7;
    #1 $display("r=%b", r);
  end
endmodule
