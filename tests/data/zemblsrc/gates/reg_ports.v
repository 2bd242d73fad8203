// Registers straight into input ports: a clock and a vector through two
// levels of modules, a port a switch reads, a port also driven inside, a
// port narrower than its register, a flip-flop on the falling edge the
// bench gives its clock at time 0 before the flip-flop is written, and the
// inside nets as the test bench and a strength display see them.
`timescale 1ns / 1ns
module leaf (y, s, a, en, clk);
  output y, s; input [3:0] a; input en, clk;
  reg y;
  wire s;
  nmos (s, clk, en);
  always @(posedge clk) y = ^a;
endmodule
module mid (y, s, w, a, en, clk, narrow, shared);
  output y, s, w; input [3:0] a; input en, clk; input [1:0] narrow; input shared;
  leaf l (y, s, a, en, clk);
  assign shared = narrow[1];
  assign w = shared ^ narrow[0];
endmodule
module nflop (q, d, ck); output q; input d, ck; reg q; always @(negedge ck) q = d; endmodule
module top;
  reg clk, en, sh, nck, nd;
  initial begin nck = 0; nd = 0; end
  reg [3:0] v;
  reg [2:0] wide;
  wire y, s, w;
  mid m (y, s, w, v, en, clk, wide, sh);
  wire nq;
  nflop nf (nq, nd, nck);
  always #5 clk = ~clk;
  initial begin
    $monitor("= %0t y=%b s=%v w=%b m.a=%b m.l.a=%b m.l.clk=%v m.shared=%v nq=%b", $time, y, s, w, m.a, m.l.a, m.l.clk, m.shared, nq);
    #1 clk = 0; en = 0; v = 4'b0001; wide = 3'b101; sh = 1'bz;
    #8 en = 1; v = 4'b0011;
    #10 v = 4'bx010; sh = 1;
    #10 en = 1'bx; wide = 3'b010; sh = 0;
    #10 $finish;
  end
endmodule
