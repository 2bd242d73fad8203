// Force and release by the hierarchical names of the second and third
// copies' ports while their gates keep driving: a force through a port's
// name holds the whole net it is one name of, and a release hands the net
// back to its drivers at once. The inputs are wires of the top, so each
// is one net with the ports it reaches. The cell with an output reg takes
// procedural assign and deassign on its port instead. A release through a
// port's name frees a force made through the top's name of its net. The
// wor output and the tri1 input are nets of their own; the wor output's
// forced value reaches the top's net through the connection.
module nd(y, a, b);
  input a, b;
  output y;
  nand g (y, a, b);
endmodule
module ff(q, d, c);
  input d, c;
  output q;
  reg q;
  always @(posedge c) q = d;
endmodule
module wo(y, a);
  input a;
  output y;
  wor y;
  tri1 a;
  buf g (y, a);
endmodule
module top;
  reg ra, rb, rc, d, k;
  wire a, b, c, y1, y2, y3, q1, q2, q3;
  assign a = ra;
  assign b = rb;
  assign c = rc;
  nd u1 (y1, a, b);
  nd u2 (.y(y2), .a(a), .b(b));
  nd u3 (y3, y2, c);
  ff f1 (q1, d, k);
  ff f2 (q2, y3, k);
  ff f3 (.c(k), .d(d), .q(q3));
  wire o1, o2, o3;
  wo w1 (o1, a);
  wo w2 (o2, b);
  wo w3 (.a(y2), .y(o3));
  initial begin
    ra = 0; rb = 1; rc = 1; d = 0; k = 0;
    #1 $display("%0d y2=%b u2.y=%b u3.a=%b y3=%b u3.y=%b", $time, y2, top.u2.y, top.u3.a, y3, top.u3.y);
    force top.u2.y = 0;
    #1 $display("%0d y2=%b u2.y=%b u3.a=%b y3=%b u3.y=%b", $time, y2, top.u2.y, top.u3.a, y3, top.u3.y);
    ra = 1;
    #1 $display("%0d y2=%b u2.y=%b u3.a=%b y3=%b u3.y=%b", $time, y2, top.u2.y, top.u3.a, y3, top.u3.y);
    force top.u3.b = 0;
    #1 $display("%0d c=%b u3.b=%b y3=%b", $time, c, top.u3.b, top.u3.y);
    release top.u2.y;
    #1 $display("%0d y2=%b u2.y=%b u3.a=%b y3=%b u3.y=%b", $time, y2, top.u2.y, top.u3.a, y3, top.u3.y);
    force y2 = 1'bx;
    #1 $display("%0d y2=%b u2.y=%b u3.a=%b y3=%b u3.y=%b", $time, y2, top.u2.y, top.u3.a, y3, top.u3.y);
    force top.u2.y = 1;
    #1 $display("%0d y2=%b u2.y=%b u3.a=%b y3=%b u3.y=%b", $time, y2, top.u2.y, top.u3.a, y3, top.u3.y);
    release y2;
    #1 $display("%0d y2=%b u2.y=%b u3.a=%b y3=%b u3.y=%b", $time, y2, top.u2.y, top.u3.a, y3, top.u3.y);
    release top.u3.b;
    force top.u2.a = 0;
    #1 $display("%0d a=%b u2.a=%b y2=%b y3=%b", $time, a, top.u2.a, y2, y3);
    release top.u2.a;
    #1 $display("%0d a=%b u2.a=%b y2=%b y3=%b", $time, a, top.u2.a, y2, y3);
    force top.u3.y = 1'bz;
    #1 $display("%0d y3=%b u3.y=%b f2.d=%b", $time, y3, top.u3.y, top.f2.d);
    release top.u3.y;
    #1 $display("%0d y3=%b u3.y=%b f2.d=%b", $time, y3, top.u3.y, top.f2.d);
    d = 1; k = 1;
    #1 $display("%0d q1=%b q2=%b q3=%b", $time, q1, q2, q3);
    assign top.f2.q = 0;
    assign top.f3.q = 0;
    #1 $display("%0d q1=%b q2=%b q3=%b", $time, q1, q2, q3);
    k = 0;
    #1 k = 1;
    #1 $display("%0d q1=%b q2=%b q3=%b", $time, q1, q2, q3);
    deassign top.f2.q;
    deassign top.f3.q;
    #1 $display("%0d q1=%b q2=%b q3=%b", $time, q1, q2, q3);
    force top.f2.d = 0;
    k = 0;
    #1 k = 1;
    #1 $display("%0d y3=%b f2.d=%b q2=%b", $time, y3, top.f2.d, q2);
    release top.f2.d;
    #1 $display("%0d y3=%b f2.d=%b q2=%b", $time, y3, top.f2.d, q2);
    force b = 0;
    force top.w3.y = 0;
    #1 $display("%0d b=%b u2.b=%b y2=%b w3.a=%b o3=%b", $time, b, top.u2.b, y2, top.w3.a, o3);
    release top.u2.b;
    release top.w3.y;
    #1 $display("%0d b=%b u2.b=%b w2.a=%b o2=%b y2=%b w3.a=%b o3=%b", $time, b, top.u2.b, top.w2.a, o2, y2, top.w3.a,
                o3);
  end
endmodule
