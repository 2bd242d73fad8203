// Non-blocking assignments without a delay of their own, beside #0 and
// timed ones, in modules of different time scales: every kind of target,
// the order they land in within one step, and values seen before and after.
`timescale 1ns / 1ps
module fine(clk);
  input clk;
  reg [7:0] a, b;
  real r;
  integer n;
  initial begin a = 0; b = 0; r = 0.0; n = 0; end
  always @(posedge clk) begin
    a <= a + 1;
    b <= #0 a;
    r <= r + 0.5;
    n <= #1.5 n - 3;
  end
  always @(negedge clk) $display("fine %0d a=%0d b=%0d r=%0.1f n=%0d", $time, a, b, r, n);
endmodule

`timescale 1us / 1ns
module coarse(clk);
  input clk;
  reg [7:0] v, m [0:3];
  reg [3:0] hi, lo;
  reg s;
  integer i;
  initial begin v = 8'h81; s = 0; hi = 0; lo = 0; for (i = 0; i < 4; i = i + 1) m[i] = i; end
  always @(posedge clk) begin
    v[0] <= ~v[0];
    v[7:4] <= v[3:0];
    {hi, lo} <= {lo, hi} + 1;
    m[v[1:0]] <= m[v[1:0]] + 8'd10;
    s <= #0 ~s;
    $strobe("coarse %0d v=%h hi=%0d lo=%0d m=%0d %0d %0d %0d s=%b", $time, v, hi, lo, m[0], m[1], m[2], m[3], s);
  end
endmodule

module top;
  reg clk;
  fine f(clk);
  coarse c(clk);
  initial begin
    clk = 0;
    repeat (6) begin
      #5 clk = 1;
      #5 clk = 0;
    end
    $display("done %0d %h", f.a, c.v);
  end
endmodule
