`timescale 1ns / 1ns
// Clocked blocks that give their outputs a delay the way RTL models do:
// q <= #1 d beside #1 q <= d, a two-stage pipeline whose second stage
// samples the first at the next edge, and a wire with a delay reading them.
module top;
  reg clk, d;
  reg q1, q2, q3, s1, s2;
  wire #2 w = q1 ^ q3;
  initial begin clk = 0; d = 0; end
  always #5 clk = ~clk;
  always @(posedge clk) q1 <= #1 d;
  always @(posedge clk) #1 q2 <= d;
  always @(posedge clk) begin
    q3 <= #3 q1;
    s1 <= d;
    s2 <= s1;
  end
  initial begin
    #1 d = 1;
    #10 d = 0;
    #7 d = 1;
    #3 d = 0;
    #30 $finish;
  end
  initial $monitor("%0t clk=%b d=%b q1=%b q2=%b q3=%b w=%b s=%b%b", $time, clk, d, q1, q2, q3, w, s1, s2);
endmodule
