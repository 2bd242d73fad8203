// Weak drivers inside on input ports' nets whose outside nets are wired
// nets, whole vectors or concatenations: the joined nets resolve the weak drivers and
// pulls at their strength.
module weak_ports(p, q);
  input p;
  input [1:0] q;
  bufif1 (weak0, weak1) (p, 1'b0, 1'b1);
  bufif1 (weak0, weak1) (q[0], 1'b1, 1'b1);
  pulldown (q[1]);
  initial #1 $display("%m %v %v %v", p, q[1], q[0]);
endmodule

module top;
  wand wa;
  wor wo;
  triand ta;
  wire [1:0] v, v2;
  wire [0:1] w;
  wire c1, c0;
  weak_ports i1(wa, v);
  weak_ports i2(.q(w), .p(wo));
  weak_ports i3(ta, v2);
  weak_ports i4(, {c1, c0});
  initial #2 $display("%v %v %v %v %v %v %v %v %v", wa, wo, ta, v[1], v[0], w[0], w[1], c1, c0);
endmodule
