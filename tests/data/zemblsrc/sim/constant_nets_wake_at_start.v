// Nets tied to supplies or driven by constants, inside and outside
// modules: every always block that waits on one's changes first wakes at
// time 0 as the net leaves x (an edge counts from the settled value), and
// every process reading one sees its settled value.
// Each watcher counts its wake-ups; the counts are printed later, so that
// the order of the wake-ups at time 0 does not matter.
module watch_in(p, q);
  input p;
  output q;
  integer n;
  reg seen;
  assign q = p;
  initial n = 0;
  initial $display("%m p=%b q=%b", p, q);
  always @(p) begin
    n = n + 1;
    seen = p;
  end
  initial #1 $display("%m woke %0d times, saw %b", n, seen);
endmodule

module watch_vec(p);
  input [1:0] p;
  integer n;
  initial n = 0;
  always @(p) n = n + 1;
  initial #1 $display("%m woke %0d times", n);
endmodule

module watch_inout(p);
  inout p;
  integer n;
  initial n = 0;
  always @(p) if (p !== 1'bx) n = n + 1;
  initial #1 $display("%m woke %0d times to a known value, p=%b", n, p);
endmodule

module watch_edge(p);
  input p;
  integer n;
  initial n = 0;
  always @(posedge p) n = n + 1;
  initial #1 $display("%m woke %0d times", n);
endmodule

module top;
  supply0 g;
  supply1 h;
  wire one;
  assign one = 1'b1;
  wire zero = 1'b0;
  wire [1:0] two;
  assign two = 2'b10;
  wire q1, q2, q3;
  integer ng, none, nzero, nq1;
  watch_in a(g, q1);
  watch_in b(.p(h), .q(q2));
  watch_in c(one, q3);
  watch_vec d(two);
  watch_inout e(zero);
  watch_edge f(h);
  watch_edge i(one);
  initial begin
    ng = 0; none = 0; nzero = 0; nq1 = 0;
  end
  initial $display("start g=%b h=%b one=%b zero=%b two=%b q1=%b", g, h, one, zero, two, q1);
  always @(g) ng = ng + 1;
  always @(one) none = none + 1;
  always @(zero) nzero = nzero + 1;
  always @(q1) nq1 = nq1 + 1;
  initial #0 $display("#0 q1=%b q2=%b q3=%b", q1, q2, q3);
  initial #2 $display("top woke g %0d, one %0d, zero %0d, q1 %0d", ng, none, nzero, nq1);
endmodule
