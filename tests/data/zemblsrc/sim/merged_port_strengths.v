// Strengths read through the names of merged ports: a cell drives its
// output with gates of given strengths, the copies' outputs meet other
// drivers on the top's nets, and %v of every name of one net must give
// the strength the net resolves to, with the value the cells' inputs see.
module drv(y, a, en);
  input a, en;
  output y;
  bufif1 (strong0, pull1) g (y, a, en);
endmodule
module wk(y, a);
  input a;
  output y;
  buf (weak0, weak1) g (y, a);
endmodule
module sink(q, a);
  input a;
  output q;
  buf g (q, a);
endmodule
module top;
  reg a, b, en;
  wire y1, y2, y3, q1, q2, q3;
  drv u1 (y1, a, en);
  drv u2 (.y(y2), .a(a), .en(en));
  drv u3 (y3, b, en);
  wk k3 (.a(a), .y(y3));
  wk k2 (y2, b);
  wk k1 (y1, 1'b1);
  sink s1 (q1, y1);
  sink s2 (q2, y2);
  sink s3 (.q(q3), .a(y3));
  initial $monitor("%0d mon %v %v %v", $time, top.u2.y, top.s3.a, top.k1.y);
  initial begin
    a = 0; b = 1; en = 1;
    #1 $display("%0d %v %v %v | %v %v %v | %v %v %b", $time, top.u2.y, top.k2.y, y2, top.u3.y, top.k3.y, top.s3.a,
                top.u2.a, top.s2.a, top.s2.q);
    a = 1;
    #1 $display("%0d %v %v %v | %v %v %v | %v %v %b", $time, top.u2.y, top.k2.y, y2, top.u3.y, top.k3.y, top.s3.a,
                top.u2.a, top.s2.a, top.s2.q);
    b = 0;
    #1 $display("%0d %v %v %v | %v %v %v | %v %v %b", $time, top.u2.y, top.k2.y, y2, top.u3.y, top.k3.y, top.s3.a,
                top.u2.a, top.s2.a, top.s2.q);
    en = 0;
    #1 $display("%0d %v %v %v | %v %v %v | %v %v %b", $time, top.u2.y, top.k2.y, y2, top.u3.y, top.k3.y, top.s3.a,
                top.u2.a, top.s2.a, top.s2.q);
    en = 1'bx;
    #1 $display("%0d %v %v %v | %v %v %v | %v %v %b", $time, top.u2.y, top.k2.y, y2, top.u3.y, top.k3.y, top.s3.a,
                top.u2.a, top.s2.a, top.s2.q);
    a = 1'bz; b = 1'bx;
    #1 $display("%0d %v %v %v | %v %v %v | %v %v %b", $time, top.u2.y, top.k2.y, y2, top.u3.y, top.k3.y, top.s3.a,
                top.u2.a, top.s2.a, top.s2.q);
    en = 1; a = 0;
    #1 $display("%0d %v %v %v | %v %v %v %v", $time, top.u1.y, top.k1.y, top.s1.a, top.u3.y, top.k3.y, top.s3.a, q3);
    force top.k2.y = 1'bx;
    #1 $display("%0d %v %v %v %v", $time, top.u2.y, top.k2.y, top.s2.a, q2);
    release top.k2.y;
    #1 $display("%0d %v %v %v %v", $time, top.u2.y, top.k2.y, top.s2.a, q2);
  end
endmodule
