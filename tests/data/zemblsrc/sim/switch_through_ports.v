// Switches whose nets meet again through inout ports or through other
// switches: a tran between two inout ports of a module, a module whose
// port listed twice joins its own inout ports, copied for two instances,
// and a ring of three trans with one weak driver. Each side passes what
// the other side's drivers give, never what came round from itself.
module bswitch(l, r);
  inout l, r;
  tran (l, r);
endmodule

module short(a, a);
  inout a;
endmodule

module pair(l, r);
  inout l, r;
  short u(l, r);
endmodule

module t;
  reg dl, dp, da;
  wire l, r, p1, p2, q1, q2, a, b, c;
  assign l = dl;
  bswitch u1(l, r);
  assign (pull0, pull1) p1 = dp;
  assign q2 = ~dp;
  pair u2(p1, p2);
  pair u3(q1, q2);
  assign (weak0, weak1) a = da;
  tran t1(a, b);
  tran t2(b, c);
  tran t3(c, a);
  initial begin
    dl = 1; dp = 1; da = 1;
    #1 $display("%0t %b %b | %b %b %b %b | %v %v %v", $time, l, r, p1, p2, q1, q2, a, b, c);
    $display("%0t %v %v %v %v", $time, p1, p2, q1, q2);
    dl = 1'bz; dp = 1'bz; da = 1'bz;
    #1 $display("%0t %b %b | %b %b %b %b | %v %v %v", $time, l, r, p1, p2, q1, q2, a, b, c);
    dl = 0; dp = 0; da = 0;
    #1 $display("%0t %b %b | %b %b %b %b | %v %v %v", $time, l, r, p1, p2, q1, q2, a, b, c);
    $display("%0t %v %v %v %v", $time, p1, p2, q1, q2);
  end
endmodule
