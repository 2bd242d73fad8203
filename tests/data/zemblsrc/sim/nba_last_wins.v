`timescale 1ns / 1ns
module top;
  reg [7:0] v;
  initial begin
    v = 0;
    v <= 8'd1;
    v <= 8'd2;
    v <= 8'd3;
    #1 $display("v=%0d", v);
  end
endmodule
