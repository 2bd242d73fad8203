// User-defined primitives: a combinational one and a sequential one with
// edges, the initial value and every table symbol.
primitive mux(o, s, a, b);
  output o;
  input s, a, b;
  table
    0 0 ? : 0;
    0 1 ? : 1;
    1 ? 0 : 0;
    1 ? 1 : 1;
    x 0 0 : 0;
    b 1 1 : 1;
  endtable
endprimitive

primitive dff(q, clk, d);
  output q;
  reg q;
  input clk, d;
  initial q = 1'b0;
  table
    (01) 0 : ? : 0;
    (01) 1 : ? : 1;
    (?0) ? : ? : -;
    (bx) ? : 0 : 0;
    r    x : ? : x;
    n    ? : ? : -;
    (x1) ? : 1 : 1;
    ?    * : ? : -;
  endtable
endprimitive

module top;
  wire o, q;
  reg s, a, b, clk;
  mux m1(o, s, a, b);
  dff #(2, 3) f1(q, clk, o);
endmodule
