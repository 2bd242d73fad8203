// Ports of the second and third copies of a cell read by hierarchical
// name: in expressions, in the display tasks, in $monitor and $strobe, and
// in event controls and waits. The plain wires join the nets they are
// connected to; the wand output and the tri0 input keep nets of their own.
module ao(y, z, a, b);
  input a, b;
  output y, z;
  assign y = a & b;
  or g (z, a, b);
endmodule
module wa(y, a, b);
  input a, b;
  output y;
  wand y;
  assign y = a;
  assign y = b;
endmodule
module pd(y, a);
  input a;
  output y;
  tri0 a;
  buf g (y, a);
endmodule
module top;
  reg a, b, c, d;
  reg e;
  wire y1, y2, y3, z1, z2, z3, w1, w2, w3, p1, p2, p3;
  ao u1 (y1, z1, a, b);
  ao u2 (.z(z2), .y(y2), .b(b), .a(a));
  ao u3 (y3, z3, c, d);
  wa v1 (w1, a, c);
  wa v2 (.a(b), .b(d), .y(w2));
  wa v3 (w3, y2, z3);
  pd q1 (p1, a);
  pd q2 (.y(p2), .a(e));
  pd q3 (p3, y3);
  initial begin
    $monitor("%0d mon u2.y=%b u3.z=%b v3.y=%b q2.a=%b q3.a=%b", $time, top.u2.y, top.u3.z, top.v3.y, top.q2.a,
             top.q3.a);
    a = 0; b = 0; c = 0; d = 0; e = 1'bz;
    #10 a = 1;
    #10 b = 1;
    $strobe("%0d strobe u2.a=%b u2.b=%b u2.y=%b u3.y=%b q3.y=%b", $time, top.u2.a, u2.b, top.u2.y, u3.y, q3.y);
    #10 c = 1;
    #10 d = 1;
    #10 e = 1;
    #10 a = 0;
    #5 c = 0;
    #5 ;
    #10 e = 0;
    #10 $display("%0d sum=%0d cat=%b xor=%b", $time, top.u2.a + top.u2.b + top.u3.a + top.u3.b,
                 {top.u2.y, top.u2.z, top.u3.y, top.u3.z, top.v2.y, top.q2.y}, top.u2.z ^ top.u3.z);
    $finish;
  end
  always @(top.u2.y) if ($time > 0) $display("%0d @ u2.y=%b", $time, top.u2.y);
  always @(posedge top.u3.z) $display("%0d posedge u3.z a=%b b=%b", $time, top.u3.a, top.u3.b);
  always @(top.q2.y) if ($time > 0) $display("%0d @ q2.y=%b q2.a=%b", $time, q2.y, q2.a);
  initial begin
    #1 wait (top.u3.y) $display("%0d wait u3.y=%b", $time, top.u3.y);
    wait (!top.u3.y) $display("%0d wait !u3.y=%b", $time, top.u3.y);
  end
endmodule
