// A forced net drives the nets that switches join to it with the forced
// value, as strongly as a gate: through a tran, a tranif that conducts and
// a bit of a vector; a driver on the other side then fights the force; a
// release gives the nets back to their drivers.
module force_through_tran;
  wire a, b, c, e; wire [3:0] v, w; reg d, en;
  assign a = d;
  tran t(a, b);
  tranif1 g(b, c, en);
  tran tb(v[2], e);
  tran tw(w[1], v[1]);
  initial begin
    d = 0; en = 1;
    #1 $display("%b %b %b %b %b %b", a, b, c, e, v, w);
    force a = 1;
    #1 $display("%b %b %b %b %b %b", a, b, c, e, v, w);
    en = 0;
    #1 $display("%b %b %b %b %b %b", a, b, c, e, v, w);
    en = 1; release a;
    #1 $display("%b %b %b %b %b %b", a, b, c, e, v, w);
    force b = 1;
    #1 $display("%b %b %b %b %b %b", a, b, c, e, v, w);
    release b; force v = 4'b0110;
    #1 $display("%b %b %b %b %b %b", a, b, c, e, v, w);
    force v[2] = 1'b0;
    #1 $display("%b %b %b %b %b %b", a, b, c, e, v, w);
    release v;
    #1 $display("%b %b %b %b %b %b", a, b, c, e, v, w);
  end
endmodule
