// Weak drivers and pulls on an input port's net inside its module, with
// nothing but z outside: the joined net keeps their strengths.
module pulled_in(p);
  input p;
  pullup (p);
  initial #1 $display("%m %v", p);
endmodule

module weak_in(p);
  input p;
  buf (weak0, weak1) (p, 1'b0);
  initial #1 $display("%m %v", p);
endmodule

module weak_high(p);
  input p;
  buf (weak0, weak1) (p, 1'b1);
  initial #1 $display("%m %v", p);
endmodule

module top;
  wire a, b, c, d, e;
  tri f;
  reg r;
  assign e = 1'bz;
  pulled_in i1(a);
  weak_in i2(b);
  weak_in i3(.p(c));
  weak_high i4(d);
  weak_high i5(.p(e));
  weak_in i6(f);
  weak_in i7(r);
  initial r = 1'bz;
  initial #2 $display("%v %v %v %v %v %v", a, b, c, d, e, f);
endmodule
