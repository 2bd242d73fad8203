// Nets tied to supplies or driven by constants, seen inside and outside
// modules: every process waiting on one at the start sees it change at
// time 0, and every process reading one sees its settled value.
module watch_in(p, q);
  input p;
  output q;
  assign q = p;
  initial $display("%m p=%b q=%b", p, q);
  always @(p) $display("%0t %m p=%b", $time, p);
endmodule

module watch_vec(p);
  input [1:0] p;
  always @(p) $display("%0t %m p=%b", $time, p);
endmodule

module watch_inout(p);
  inout p;
  always @(p) $display("%0t %m p=%b", $time, p);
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
  watch_in a(g, q1);
  watch_in b(.p(h), .q(q2));
  watch_in c(one, q3);
  watch_vec d(two);
  watch_inout e(zero);
  initial $display("start g=%b h=%b one=%b zero=%b two=%b q1=%b", g, h, one, zero, two, q1);
  always @(g) $display("%0t g=%b", $time, g);
  always @(one) $display("%0t one=%b", $time, one);
  always @(zero) $display("%0t zero=%b", $time, zero);
  always @(q1) $display("%0t q1=%b", $time, q1);
  initial #0 $display("#0 q1=%b q2=%b q3=%b", q1, q2, q3);
endmodule
