// Table rows that give different outputs for the same inputs. The standard
// leaves them undefined; simulators accept them, ranking 0 before 1, and
// x before a level row's '-' but after an edge row's.
primitive lv01(o, a, b);
  output o;
  input a, b;
  table
    0 ? : 0;
    ? 0 : 1;
    1 1 : 1;
  endtable
endprimitive

primitive lv10(o, a, b);
  output o;
  input a, b;
  table
    ? 0 : 1;
    0 ? : 0;
    1 1 : x;
    1 1 : 1;
  endtable
endprimitive

primitive lvx1(o, a, b);
  output o;
  input a, b;
  table
    ? 0 : x;
    0 ? : 1;
  endtable
endprimitive

// Level rows of a sequential table: '-' loses to 0, 1 and x.
primitive lseq(q, e, d);
  output q;
  reg q;
  input e, d;
  initial q = 0;
  table
    0 ? : ? : -;
    1 0 : ? : -;
    1 0 : 1 : 0;
    1 1 : ? : -;
    1 1 : 0 : 1;
    1 1 : 1 : x;
    x ? : ? : -;
    ? x : ? : -;
  endtable
endprimitive

// Edge rows: 0 before 1, 1 before x, an edge row's '-' before x, and a
// level row over any edge row.
primitive eseq(q, c, d);
  output q;
  reg q;
  input c, d;
  initial q = 0;
  table
    (01) 0 : ? : 1;
    r 0 : ? : 0;
    (01) 1 : 0 : x;
    (0?) 1 : 0 : 1;
    (01) 1 : 1 : -;
    r 1 : 1 : 0;
    (01) x : ? : x;
    r x : ? : -;
    1 x : 0 : 1;
    (10) ? : ? : -;
    (x0) ? : ? : -;
    (x1) ? : ? : -;
    (1x) ? : ? : -;
    (0x) ? : ? : -;
    ? * : ? : -;
  endtable
endprimitive

module t;
  reg a, b, e, d, c, cd;
  wire o1, o2, o3, q1, q2;
  lv01 g1(o1, a, b);
  lv10 g2(o2, a, b);
  lvx1 g3(o3, a, b);
  lseq l(q1, e, d);
  eseq f(q2, c, cd);
  initial begin
    $monitor("%0t a=%b b=%b o=%b%b%b  e=%b d=%b q=%b  c=%b d=%b q=%b", $time, a, b, o1, o2, o3, e, d, q1, c, cd, q2);
    a = 0; b = 0; e = 0; d = 0; c = 0; cd = 0;
    #1 a = 1; b = 1;
    #1 a = 0;
    #1 b = 0; a = 1;
    #1 e = 1;
    #1 d = 1;
    #1 d = 0;
    #1 d = 1;
    #1 e = 0;
    #1 e = 1;
    #1 c = 1;
    #1 c = 0; cd = 1;
    #1 c = 1;
    #1 c = 0;
    #1 c = 1;
    #1 c = 0; cd = 1'bx;
    #1 c = 1;
    #1 c = 0;
    #1 c = 1;
    #1 c = 0; cd = 0;
    #1 c = 1;
    #1 $finish;
  end
endmodule
