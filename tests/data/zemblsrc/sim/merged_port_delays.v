// Delays inside cells whose plain ports are names of the top's nets: gates
// of #2 and #(1,3) and a delayed continuous assignment drive those nets
// from inside, and a change read through any name of a net comes at the
// time its driver's delay gives, pulses shorter than it swallowed. No two
// watched nets change in one time step.
module dg(y, a);
  input a;
  output y;
  not #2 g (y, a);
endmodule
module rf(y, a, b);
  input a, b;
  output y;
  and #(1, 3) g (y, a, b);
endmodule
module nd(y, z, a);
  input a;
  output y, z;
  assign #1 y = a;
  assign z = ~a;
endmodule
module top;
  reg a, b;
  wire s, t;
  assign s = a;
  assign t = ~b;
  wire y1, y2, y3, r1, r2, r3, n1, n2, n3, z1, z2, z3;
  dg u1 (y1, a);
  dg u2 (.a(a), .y(y2));
  dg u3 (y3, y2);
  rf f1 (r1, a, b);
  rf f2 (.y(r2), .a(y2), .b(b));
  rf f3 (r3, y3, b);
  nd d1 (n1, z1, a);
  nd d2 (.z(z2), .y(n2), .a(s));
  nd d3 (n3, z3, t);
  always @(top.u2.y) if ($time > 0) $display("%0d u2.y=%b u3.a=%b u3.y=%b", $time, top.u2.y, top.u3.a, top.u3.y);
  always @(top.f3.y) if ($time > 0) $display("%0d f3.y=%b d3.a=%b", $time, top.f3.y, top.d3.a);
  always @(top.d2.y) if ($time > 0) $display("%0d d2.y=%b n2=%b d2.z=%b", $time, top.d2.y, n2, top.d2.z);
  initial begin
    a = 0; b = 1;
    #20 a = 1;
    #20 b = 0;
    #20 b = 1;
    #20 a = 0;
    #1 a = 1;
    #1 a = 0;
    #20 $display("%0d %b%b%b %b%b%b %b%b%b %b%b%b %b%b", $time, y1, y2, y3, r1, r2, r3, n1, n2, n3, z1, z2, z3,
                 top.d3.y, top.d3.z);
    $finish;
  end
endmodule
