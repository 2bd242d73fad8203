// A counter and a shift register chain with parameters overridden by
// position and by defparam, through two levels, checked by $strobe.
module dff(q, d, clk); output q; input d, clk; reg q; always @(posedge clk) q <= d; endmodule
module shreg(q, d, clk);
  parameter N = 3;
  output [N-1:0] q; input d, clk;
  dff s0 (q[0], d, clk);
  dff s1 (q[1], q[0], clk);
  dff s2 (q[2], q[1], clk);
endmodule
module counter(q, clk, rst);
  parameter W = 4, STEP = 1;
  output [W-1:0] q; input clk, rst; reg [W-1:0] q;
  always @(posedge clk) q <= rst ? 0 : q + STEP;
endmodule
module top;
  reg clk, rst, d;
  wire [5:0] c6; wire [3:0] c4; wire [2:0] s;
  counter #(6, 3) a (c6, clk, rst);
  counter b (c4, clk, rst);
  defparam b.STEP = 5;
  shreg r (s, d, clk);
  initial begin
    clk = 0; rst = 1; d = 1;
    #10 rst = 0;
    repeat (6) begin
      #5 clk = 1; #5 clk = 0;
      $strobe("%0t %0d %0d %b", $time, c6, c4, s);
      d = ~d;
    end
  end
  initial begin #1 clk = 1; #1 clk = 0; end
endmodule
