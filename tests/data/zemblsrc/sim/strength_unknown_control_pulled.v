// Three-state drivers whose control is x, onto a pulled wire and onto tri1
// and tri0 nets: the pull decides the value where the driver may give the
// same value or none, and widens the strength where it may not.
module top;
  reg d, en;
  wire p;
  tri1 t1;
  tri0 t0;
  pullup (p);
  bufif0 (p, d, en);
  bufif0 (t1, d, en);
  bufif0 (t0, d, en);
  initial begin
    d = 1; en = 1'bx;
    #1 $display("%v %b %v %b %v %b", p, p, t1, t1, t0, t0);
    d = 0;
    #1 $display("%v %b %v %b %v %b", p, p, t1, t1, t0, t0);
  end
endmodule
