// Gates and primitives drive x before time 0: a net that starts at x
// changes at time 0 only to a known value. A latch primitive without an
// initial value, a combinational primitive, a pullup and the inverter it
// feeds, each watched by a process.
primitive latch_udp (q, d, en);
  output q; reg q;
  input d, en;
  table
  // d en : q : q+
     0  1 : ? : 0 ;
     1  1 : ? : 1 ;
     ?  0 : ? : - ;
  endtable
endprimitive

primitive and_udp (y, a, b);
  output y;
  input a, b;
  table
     1 1 : 1 ;
     0 ? : 0 ;
     ? 0 : 0 ;
  endtable
endprimitive

module top;
  reg d, en, a, b;
  wire q, y, p, n;
  latch_udp u (q, d, en);
  and_udp c (y, a, b);
  pullup (p);
  not (n, p);
  always @(q) $display("%0t q=%b", $time, q);
  always @(y) $display("%0t y=%b", $time, y);
  always @(p) $display("%0t p=%b", $time, p);
  always @(n) $display("%0t n=%b", $time, n);
  initial begin
    d = 0; en = 0; a = 1;
    #1 en = 1; b = 1;
    #1 d = 1; a = 0;
    #1 en = 0;
    #1 d = 0;
    #1 $finish;
  end
endmodule
