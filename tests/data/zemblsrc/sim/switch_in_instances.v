// Switches inside instances join the nets connected to the ports: a
// strong driver on one side and a weak one on the other read the strong
// value on both, in every copy of the module, with and without delays.
module cell(a, b, c);
  inout a, b;
  input c;
  tranif1 #(10, 20) t (a, b, c);
endmodule
module join2(a, b);
  inout a, b;
  tran t (a, b);
endmodule
module top;
  reg ra, rb, rc;
  wire a, b, a2, b2, p, q;
  assign a = ra;
  assign (weak0, weak1) b = rb;
  assign a2 = ~ra;
  assign (weak0, weak1) b2 = rb;
  assign p = ra;
  assign (pull0, pull1) q = rb;
  cell u1 (a, b, rc);
  cell u2 (b2, a2, rc);
  join2 j (q, p);
  initial begin
    ra = 0; rb = 1; rc = 1;
    #30 $display("%0t %v %v %v %v %v %v", $time, a, b, a2, b2, p, q);
    ra = 1;
    #1 $display("%0t %v %v %v %v %v %v", $time, a, b, a2, b2, p, q);
    ra = 0;
    #1 $display("%0t %v %v %v %v %v %v", $time, a, b, a2, b2, p, q);
    rc = 0;
    #15 $display("%0t %v %v %v %v %v %v", $time, a, b, a2, b2, p, q);
    #10 $display("%0t %v %v %v %v %v %v", $time, a, b, a2, b2, p, q);
    rc = 1; ra = 1;
    #5 $display("%0t %v %v %v %v %v %v", $time, a, b, a2, b2, p, q);
    #10 $display("%0t %v %v %v %v %v %v", $time, a, b, a2, b2, p, q);
  end
endmodule
