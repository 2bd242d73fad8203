// Weak drivers and pulls on a port's net inside its module, with nothing
// but z or a pull outside: the two nets are one, and both sides see the
// inside drivers at their strengths. Inputs and inouts; by order and by
// name; whole nets, bits and parts of vectors outside; a second instance
// and one two levels down.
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
  inout p;
  buf (weak0, weak1) (p, 1'b1);
  initial #1 $display("%m %v", p);
endmodule

module weak_pair(p);
  input [1:0] p;
  buf (weak0, weak1) (p[0], 1'b1);
  buf (weak0, weak1) (p[1], 1'b0);
  initial #1 $display("%m %v %v", p[1], p[0]);
endmodule

module mid(x);
  input x;
  weak_in w(x);
endmodule

module top;
  wire a, b, c, d, e;
  tri f;
  tri1 t1;
  tri0 t0;
  reg r;
  wire [3:0] bus;
  wire [3:0] v;
  wire m1;
  assign e = 1'bz;
  pulled_in i1(a);
  weak_in i2(b);
  weak_in i3(.p(c));
  weak_high i4(d);
  weak_high i5(.p(e));
  weak_in i6(f);
  weak_in i7(r);
  weak_in i8(t1);
  weak_high i9(t0);
  weak_in i10(bus[3]);
  weak_high i11(.p(bus[0]));
  weak_pair i12(v[2:1]);
  mid i13(m1);
  initial r = 1'bz;
  initial #2 begin
    $display("%v %v %v %v %v %v %v %v", a, b, c, d, e, f, t1, t0);
    $display("%v %v %v %v %v %v %v", bus[3], bus[2], bus[0], v[3], v[2], v[1], m1);
  end
endmodule
