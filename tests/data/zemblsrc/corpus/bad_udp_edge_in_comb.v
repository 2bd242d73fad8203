primitive p(o, a);
  output o;
  input a;
  table
    (01) : 1;
  endtable
endprimitive
module top;
  wire o, q, a, b;
  p g(o, a);
endmodule
