`timescale 1ns / 1ns
module top;
  reg clk;
  reg [7:0] s1, s2, s3;
  integer n;
  initial begin
    s1 = 0; s2 = 0; s3 = 0;
    #1 clk = 0;
    for (n = 0; n < 6; n = n + 1) begin
      #5 clk = 1;
      #5 clk = 0;
    end
  end
  always @(posedge clk) begin
    s1 <= s1 + 1;
    s2 <= s1 * 2;
    s3 <= s2 + s1;
  end
  always @(negedge clk) $display("%0d %0d %0d", s1, s2, s3);
endmodule
