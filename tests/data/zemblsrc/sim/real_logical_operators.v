// A real is true when it is not zero: &&, || and ! of reals give one bit,
// also where the real rounds to the integer 0.
module top;
  real a, b, c;
  reg r;
  reg [3:0] q;
  integer i;
  initial begin
    a = -0.02; b = 0.0;
    r = a || b; $display("%b %b %b %b", r, a || b, b || a, a && 1);
    r = (a < b) || (b < a); $display("%b %b", r, (b < a) || a);
    if (a || b) $display("if taken"); else $display("if not taken");
    r = !b; q = !b + 0; c = (!b) + 1.5; i = !a;
    $display("%b %b %g %0d %b %b", r, q, c, i, !b, !b + 4'd0);
    c = 2.0 + (a || b); $display("%g %g", c, (a && b) + 0.5);
    q = {!a, !b, a || b, a && b}; $display("%b", q);
  end
endmodule
