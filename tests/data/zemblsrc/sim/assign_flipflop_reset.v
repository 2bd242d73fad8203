`timescale 1ns / 1ns
module top;
  reg clk, rst, d;
  reg q;
  always @(posedge clk) q = d;
  always @(rst) if (rst) assign q = 1'b0; else deassign q;
  initial begin
    #1 clk = 0; d = 1; rst = 0;
    #2 clk = 1; #1 $display("q=%b", q); #1 clk = 0;
    rst = 1;
    #2 clk = 1; #1 $display("q=%b (reset)", q); #1 clk = 0;
    rst = 0;
    #2 clk = 1; #1 $display("q=%b", q); #1 clk = 0;
  end
endmodule
