primitive p(o, a);
  output o;
  input a;
  reg a;
  table
    0 : 0;
  endtable
endprimitive
module top;
endmodule
