primitive p(o, a);
  output o;
  input a;
  table
    0 : -;
  endtable
endprimitive
module top;
  wire o, q, a, b;
  p g(o, a);
endmodule
