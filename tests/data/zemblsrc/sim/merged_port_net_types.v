// Ports of net types other than wire that meet a net of their own type
// outside: a wand output in each of three copies on one wand net of the
// top, and wor and tri outputs likewise. Each port is a name of the top's
// net, which resolves every copy's driver by its type's rule. The tri0 and
// tri1 inputs on pulled nets of the same kinds, and a wand output on a
// wire, keep nets of their own beside them.
module an(y, a);
  input a;
  output y;
  wand y;
  assign y = a;
endmodule
module on(y, a);
  input a;
  output y;
  wor y;
  buf g (y, a);
endmodule
module tn(y, a, en);
  input a, en;
  output y;
  tri y;
  bufif1 g (y, a, en);
endmodule
module pl(y, a, b);
  input a, b;
  output y;
  tri0 a;
  tri1 b;
  and g (y, a, b);
endmodule
module top;
  reg r1, r2, r3, e1, e2, e3;
  wire s1, s2, s3;
  assign s1 = r1;
  assign s2 = r2;
  assign s3 = r3;
  wand wd;
  wor wr;
  tri bus;
  tri0 p0;
  tri1 p1;
  wire y1, y2, y3, x2;
  an a1 (wd, s1);
  an a2 (.y(wd), .a(s2));
  an a3 (wd, s3);
  on o1 (wr, s1);
  on o2 (.a(s2), .y(wr));
  on o3 (wr, s3);
  tn t1 (bus, s1, e1);
  tn t2 (.en(e2), .a(s2), .y(bus));
  tn t3 (bus, s3, e3);
  pl l1 (y1, p0, p1);
  pl l2 (.a(p0), .b(p1), .y(y2));
  pl l3 (y3, p0, p1);
  an m2 (x2, p1);
  initial begin
    r1 = 0; r2 = 0; r3 = 0; e1 = 0; e2 = 0; e3 = 0;
    #1 $display("%0d %b %b %b %b %v %v | %b %b %b %v %v %b", $time, wd, a2.y, a3.y, wr, o2.y, bus, y1, y2, y3, l2.a,
                l2.b, m2.y);
    r1 = 1; r2 = 1;
    #1 $display("%0d %b %b %b %b %v %v", $time, wd, a2.y, a3.y, wr, o2.y, bus);
    r3 = 1; e2 = 1;
    #1 $display("%0d %b %b %b %b %v %v %v", $time, wd, a2.y, a3.y, wr, o2.y, bus, t3.y);
    e1 = 1; r1 = 0;
    #1 $display("%0d %v %v %v", $time, bus, t1.y, t2.y);
    r1 = 1; e1 = 0; e2 = 0; e3 = 1'bx;
    #1 $display("%0d %v %v %v", $time, bus, t1.y, t3.y);
    force top.a2.y = 0;
    #1 $display("%0d wd=%b a1.y=%b a3.y=%b", $time, wd, a1.y, a3.y);
    release top.a2.y;
    #1 $display("%0d wd=%b a1.y=%b a3.y=%b", $time, wd, a1.y, a3.y);
    r1 = 0; r2 = 0; r3 = 0;
    #1 $display("%0d wd=%b wr=%b", $time, wd, wr);
    r2 = 1;
    #1 $display("%0d wd=%b wr=%b", $time, wd, wr);
  end
endmodule
