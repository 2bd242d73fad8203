// Cells built of user-defined primitives, a multiplexer and a latch, whose
// plain ports are names of the top's nets: the latch's output feeds the
// next copy's multiplexer, and every name of a net reads and wakes alike.
primitive mux2(y, s, a, b);
  output y;
  input s, a, b;
  table
    0 0 ? : 0;
    0 1 ? : 1;
    1 ? 0 : 0;
    1 ? 1 : 1;
    x 0 0 : 0;
    x 1 1 : 1;
  endtable
endprimitive
primitive lat(q, e, d);
  output q;
  reg q;
  input e, d;
  table
    1 0 : ? : 0;
    1 1 : ? : 1;
    0 ? : ? : -;
  endtable
endprimitive
module cell(q, y, s, a, b, e);
  input s, a, b, e;
  output q, y;
  mux2 m (y, s, a, b);
  lat l (q, e, y);
endmodule
module top;
  reg rs, ra, rb, re;
  wire s, a, b, e, q1, q2, q3, y1, y2, y3;
  assign s = rs;
  assign a = ra;
  assign b = rb;
  assign e = re;
  cell c1 (q1, y1, s, a, b, e);
  cell c2 (.a(q1), .b(b), .s(s), .e(e), .y(y2), .q(q2));
  cell c3 (q3, y3, s, q2, y2, e);
  integer n2, n3;
  always @(top.c2.q) n2 = n2 + 1;
  always @(top.c3.y) n3 = n3 + 1;
  // One input changes at a time: the counts of wakes see no glitches.
  initial begin
    rs = 0; ra = 0; rb = 1; re = 1;
    #1 n2 = 0;
    n3 = 0;
    $display("%0d %b%b%b %b%b%b %b%b%b", $time, c1.q, c2.a, c2.y, c2.q, c3.a, c3.y, c3.b, c3.q, q3);
    ra = 1;
    #1 $display("%0d %b%b%b %b%b%b %b%b%b", $time, c1.q, c2.a, c2.y, c2.q, c3.a, c3.y, c3.b, c3.q, q3);
    re = 0;
    #1 ra = 0;
    #1 $display("%0d %b%b%b %b%b%b %b%b%b %b", $time, c1.q, c2.a, c2.y, c2.q, c3.a, c3.y, c3.b, c3.q, q3, c1.y);
    rs = 1;
    #1 $display("%0d %b%b%b %b%b%b %b%b%b", $time, c1.q, c2.a, c2.y, c2.q, c3.a, c3.y, c3.b, c3.q, q3);
    rb = 0;
    #1 $display("%0d %b%b%b %b%b%b %b%b%b", $time, c1.q, c2.a, c2.y, c2.q, c3.a, c3.y, c3.b, c3.q, q3);
    re = 1;
    #1 $display("%0d %b%b%b %b%b%b %b%b%b", $time, c1.q, c2.a, c2.y, c2.q, c3.a, c3.y, c3.b, c3.q, q3);
    rs = 1'bx;
    #1 $display("%0d %b%b%b %b%b%b %b%b%b", $time, c1.q, c2.a, c2.y, c2.q, c3.a, c3.y, c3.b, c3.q, q3);
    rb = 1;
    #1 $display("%0d %b%b%b %b%b%b %b%b%b %0d %0d", $time, c1.q, c2.a, c2.y, c2.q, c3.a, c3.y, c3.b, c3.q, q3, n2,
                n3);
  end
endmodule
