`timescale 1ns / 1ns
module top;
  reg clk;
  reg [2:0] cnt;
  initial begin
    #1 clk = 0; cnt = 3'd5;
    repeat (12) #2 clk = ~clk;
  end
  always @(posedge clk) cnt <= cnt + 1;
  always @(cnt) $display("%0d cnt=%0d", $time, cnt);
endmodule
