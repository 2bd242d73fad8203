// Nets that nothing drives leave x for z (or a wired net's own value) as
// the run starts. Only an always block that waits on changes before it does
// anything else sees that, as vvp starts such blocks ahead of the rest;
// other waits, edges and nets that gates drive stay asleep. Each waiter
// counts its wake-ups at time 0; the counts are printed afterwards, so the
// order of the wake-ups does not matter.
module in_port(p, v);
  input p;
  input [3:0] v;
  integer np, nv;
  initial begin np = 0; nv = 0; end
  always @(p) np = np + 1;
  always @(v) nv = nv + 1;
  initial #1 $display("%m p %0d v %0d (%b %b)", np, nv, p, v);
endmodule

module out_port(o, io);
  output o;
  inout io;
  integer no, nio;
  initial begin no = 0; nio = 0; end
  always @(o) no = no + 1;
  always @(io) nio = nio + 1;
  initial #1 $display("%m o %0d io %0d (%b %b)", no, nio, o, io);
endmodule

module top;
  wire w, b;
  wire [3:0] wv, pv;
  tri t;
  wand wa;
  wor wo;
  triand ta;
  trior to;
  tri0 [1:0] t0;
  tri1 t1;
  wire g, gc, z, pr, pk, cw, ce;
  wire [3:0] u1, u2;
  wire o1, o2, io1;
  wire j1, j2, j3, j4, ctl, k1, k2;
  reg r, s, e;
  integer n [0:23];
  integer i;

  and (g, r, r);
  and (gc, 1'b1, 1'b1);
  assign z = 1'bz;
  assign pv[1:0] = {r, s};
  assign pr = {r, 1'bz};
  assign pk = {r, 1'b1};
  tran (j1, j2);
  tran (j3, j4);
  assign j3 = 1'b1;
  tranif1 (k1, k2, ctl);

  in_port by_order(b, u1);
  in_port by_name(.v(u2), .p());
  in_port unconnected();
  out_port outs(o1, io1);
  out_port outs_by_name(.io(), .o(o2));

  initial for (i = 0; i < 24; i = i + 1) n[i] = 0;
  initial e = 0;
  always @(w) n[0] = n[0] + 1;
  always @(wv) n[1] = n[1] + 1;
  always @(wv[2]) n[2] = n[2] + 1;
  always @(t or wa or wo) n[3] = n[3] + 1;
  always begin @(ta) n[4] = n[4] + 1; end
  always begin begin @(to or r) n[5] = n[5] + 1; end end
  always @(t0) n[6] = n[6] + 1;
  always @(t1) n[7] = n[7] + 1;
  always @(g) n[8] = n[8] + 1;
  always @(gc) n[9] = n[9] + 1;
  always @(z) n[10] = n[10] + 1;
  always @(pv) n[11] = n[11] + 1;
  always @(pr) n[12] = n[12] + 1;
  always @(pk) n[13] = n[13] + 1;
  always @(w & wa) n[14] = n[14] + 1;
  always @(e) n[15] = n[15] + 1;
  always @(j1 or j2) n[20] = n[20] + 1;
  always @(j4) n[21] = n[21] + 1;
  always @(ctl) n[22] = n[22] + 1;
  always @(k2) n[23] = n[23] + 1;
  // Waits that vvp starts in their turn, after the nets settled.
  initial @(w) n[16] = n[16] + 1;
  always begin @(wv); n[17] = n[17] + 1; end
  always @(posedge t1 or negedge z) n[18] = n[18] + 1;
  always begin : named @(w) n[19] = n[19] + 1; end

  initial #2 begin
    $display("w %0d wv %0d wv[2] %0d wired %0d triand %0d trior %0d", n[0], n[1], n[2], n[3], n[4], n[5]);
    $display("tri0 %0d tri1 %0d gate %0d constant gate %0d z %0d", n[6], n[7], n[8], n[9], n[10]);
    $display("part from regs %0d {r, z} %0d {r, 1} %0d w & wa %0d reg set first %0d", n[11], n[12], n[13],
             n[14], n[15]);
    $display("initial %0d after the wait %0d edges %0d named block %0d", n[16], n[17], n[18], n[19]);
    $display("tran %0d tran to a constant %0d tranif control %0d tranif %0d", n[20], n[21], n[22], n[23]);
  end
endmodule
