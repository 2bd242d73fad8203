primitive p(o, a, b);
  output o;
  input a, b;
  table
    0 : 0;
  endtable
endprimitive
module top;
  wire o, q, a, b;
  p g(o, a, b);
endmodule
