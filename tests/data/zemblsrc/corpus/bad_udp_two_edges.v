primitive p(q, a, b);
  output q;
  reg q;
  input a, b;
  table
    (01) (01) : ? : 1;
  endtable
endprimitive
module top;
  wire o, q, a, b;
  p g(q, a, b);
endmodule
