// Table rows that overlap and agree: legal, the output is what both say.
primitive mux(o, s, a, b);
  output o;
  input s, a, b;
  table
    0 0 ? : 0;
    0 1 ? : 1;
    1 ? 0 : 0;
    1 ? 1 : 1;
    ? 0 0 : 0;
    ? 1 1 : 1;
    x 0 0 : 0;
  endtable
endprimitive

primitive latch_ff(q, c, d);
  output q;
  reg q;
  input c, d;
  table
    r 0 : ? : 0;
    r 1 : ? : 1;
    (01) 0 : ? : 0;
    (0x) 0 : 0 : 0;
    (0x) 1 : 1 : 1;
    f ? : ? : -;
    ? * : ? : -;
    ? (??) : ? : -;
  endtable
endprimitive

module t;
  reg s, a, b, c, d;
  wire o, q;
  mux m(o, s, a, b);
  latch_ff f(q, c, d);
  initial begin
    $monitor("%0t s=%b a=%b b=%b o=%b  c=%b d=%b q=%b", $time, s, a, b, o, c, d, q);
    s = 0; a = 0; b = 1; c = 0; d = 0;
    #1 s = 1;
    #1 s = 1'bx; b = 0;
    #1 a = 1; b = 1;
    #1 c = 1;
    #1 c = 0; d = 1;
    #1 c = 1'bx;
    #1 c = 0;
    #1 c = 1;
    #1 d = 0;
    #1 $finish;
  end
endmodule
