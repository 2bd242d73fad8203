// Ports in a chain: a cell's sub-cell connects its ports to the outer
// cell's ports, and those to the top's nets, so one net has a name at each
// level; an output of one copy feeds the input of the next, so the same
// net is also an input's name. Every name must read and wake alike.
module inv(y, a);
  input a;
  output y;
  not g (y, a);
endmodule
module buf2(y, a);
  input a;
  output y;
  wire m;
  inv i0 (m, a);
  inv i1 (.a(m), .y(y));
endmodule
module stage(y, t, a);
  input a;
  output y, t;
  buf2 b (t, a);
  inv n (y, t);
endmodule
module top;
  reg r;
  wire s, y1, y2, y3, t1, t2, t3;
  assign s = r;
  stage u1 (y1, t1, s);
  stage u2 (.a(y1), .t(t2), .y(y2));
  stage u3 (y3, t3, y2);
  // Waiters count their wakes, from time 1 on: the two nets change in one
  // time step.
  integer n1, n2;
  always @(top.u2.b.i1.y) n1 = n1 + 1;
  always @(negedge top.u3.b.i0.a) n2 = n2 + 1;
  initial begin
    r = 0;
    #1 n1 = 0;
    n2 = 0;
    $display("%0d %0d %0d %b%b%b %b%b%b %b%b%b%b %b%b%b", $time, n1, n2, s, u1.a, u1.b.a, y1, u2.a, u2.b.i0.a,
             u2.b.m, u2.b.i0.y, u2.b.i1.a, u3.b.i1.a, t3, u3.t, u3.n.a);
    r = 1;
    #1 $display("%0d %0d %0d %b%b%b %b%b%b %b%b%b%b %b%b%b", $time, n1, n2, s, u1.a, u1.b.a, y1, u2.a, u2.b.i0.a,
             u2.b.m, u2.b.i0.y, u2.b.i1.a, u3.b.i1.a, t3, u3.t, u3.n.a);
    #5 r = 0;
    #1 $display("%0d %0d %0d %b %b", $time, n1, n2, u2.t, u3.b.a);
    #5 r = 1'bx;
    #1 $display("%0d %0d %0d %b %b %b %b", $time, n1, n2, u3.b.i0.a, u3.b.i1.y, u3.n.y, y3);
    force top.u2.b.m = 1;
    #1 $display("%0d %0d %0d %b %b %b %b %b", $time, n1, n2, u2.b.i1.a, u2.b.i0.y, t2, u3.a, y3);
    release top.u2.b.m;
    #1 $display("%0d %0d %0d %b %b %b %b %b", $time, n1, n2, u2.b.i1.a, u2.b.i0.y, t2, u3.a, y3);
    r = 0;
    #1 $display("%0d %0d %0d %b %b %b %b %b", $time, n1, n2, u2.b.i1.a, u2.b.i0.y, t2, u3.a, y3);
  end
endmodule
