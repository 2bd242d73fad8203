// An input or an output listed twice in its module's port list is one net
// inside: the two nets an instance connects to it are joined, as those of
// an inout listed twice are, and a register connected in one place drives
// the net connected in the other.
module twice(a, a, b);
  input a; output b;
  assign b = ~a;
endmodule
module drive2(y, y, d);
  output y; input d;
  assign (weak0, weak1) y = d;
endmodule
module top;
  reg r, s, t, d;
  wire w, v, nb, u, nu, p, q;
  assign w = r;
  assign v = s;
  assign u = r;
  twice tw (w, v, nb);
  twice tr (u, t, nu);
  drive2 dr (p, q, d);
  assign q = s;
  initial begin
    r = 1; s = 1'bz; t = 1'bz; d = 0;
    #1 $display("%b %b %b %b | %b %b %b | %v %v", nb, tw.a, w, v, nu, tr.a, u, p, q);
    r = 0; d = 1;
    #1 $display("%b %b %b %b | %b %b %b | %v %v", nb, tw.a, w, v, nu, tr.a, u, p, q);
    r = 1'bz; s = 1; t = 0;
    #1 $display("%b %b %b %b | %b %b %b | %v %v", nb, tw.a, w, v, nu, tr.a, u, p, q);
    r = 0; s = 1; t = 1;
    #1 $display("%b %b %b %b | %b %b %b | %v %v", nb, tw.a, w, v, nu, tr.a, u, p, q);
  end
endmodule
