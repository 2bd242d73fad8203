// A net and a register named like modules, a port listed twice and left
// open in one place, blanks
// inside hierarchical names, an intra-assignment repeat of an event in a
// task, and an event control on a real changed from a function.
module cnt(q);
  output [3:0] q; reg [3:0] q;
  initial q = 4'd9;
endmodule
module twice(a, a, b);
  input a; output b;
  assign b = ~a;
endmodule
module top;
  wire [3:0] cnt;
  reg twice;
  wire nb;
  real level;
  reg clk; reg [7:0] got;
  cnt c (cnt);
  twice tw (twice, , nb);
  function real bump;
    input real_in;
    bump = level + 0.5;
  endfunction
  task sample;
    output [7:0] v;
    v = repeat (3) @(posedge clk) cnt + 8'd100;
  endtask
  always #5 clk = ~clk;
  always @(level) $display("%0t level %f", $time, level);
  initial begin
    clk = 0; twice = 1; level = 0.0;
    #1 $display("%0d %b %0d", cnt, nb, top . cnt);
    $display("%0d", top .tw. b);
    level = bump(0);
    #1 level = bump(0);
    #1 level = level;
    sample(got);
    $display("%0t got %0d", $time, got);
    $finish;
  end
endmodule
