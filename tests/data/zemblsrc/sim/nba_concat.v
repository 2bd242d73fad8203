`timescale 1ns / 1ns
module top;
  reg [3:0] hi, lo;
  initial begin
    hi = 4'h1; lo = 4'h2;
    {hi, lo} <= {lo, hi};
    #1 $display("hi=%h lo=%h", hi, lo);
    {hi, lo} <= 8'hc3;
    #1 $display("hi=%h lo=%h", hi, lo);
  end
endmodule
