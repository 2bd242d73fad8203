// Pulls and the initial values of primitives are on their nets from the
// start: an always block that waits on their changes first sees them leave
// x, no other wait and no edge does. A pull beside a gate's x stays x
// until the gate's input is known. Each waiter counts its wake-ups at time
// 0; the counts are printed afterwards, so the order does not matter.
primitive hold_one(q, d);
  output q;
  reg q;
  input d;
  initial q = 1'b1;
  table
    ? : ? : -;
  endtable
endprimitive

primitive follow_from_zero(q, d);
  output q;
  reg q;
  input d;
  initial q = 1'b0;
  table
    1 : ? : 1;
    0 : ? : 0;
  endtable
endprimitive

module top;
  wire pu, pd, q1, q0, pb;
  wire [1:0] pv;
  reg d;
  integer n [0:11];
  integer i;
  pullup (pu);
  pulldown (pd);
  pullup (pv[1]);
  pulldown (pv[0]);
  hold_one h(q1, d);
  follow_from_zero f(q0, d);
  pullup (pb);
  buf (pb, d);

  initial for (i = 0; i < 12; i = i + 1) n[i] = 0;
  always @(pu or pd) n[0] = n[0] + 1;
  always @(pv) n[1] = n[1] + 1;
  always @(q1) n[2] = n[2] + 1;
  always @(q0) n[3] = n[3] + 1;
  always @(pb) n[4] = n[4] + 1;
  initial @(pu) n[5] = n[5] + 1;
  initial @(q0) n[6] = n[6] + 1;
  always @(posedge pu) n[7] = n[7] + 1;
  always @(negedge pd) n[8] = n[8] + 1;
  always @(posedge q1) n[9] = n[9] + 1;
  always begin @(pu); n[10] = n[10] + 1; end
  initial @(pb) n[11] = n[11] + 1;

  initial begin
    #1 $display("pulls %0d vector %0d initial 1 %0d initial 0 %0d pull and gate %0d", n[0], n[1], n[2], n[3], n[4]);
    $display("initial waits %0d %0d edges %0d %0d %0d after the wait %0d pull and gate %0d", n[5], n[6], n[7], n[8],
             n[9], n[10], n[11]);
    d = 1;
    #1 $display("after d: initial 0 %0d pull and gate %0d %0d q0=%b pb=%b", n[3], n[4], n[11], q0, pb);
  end
endmodule
