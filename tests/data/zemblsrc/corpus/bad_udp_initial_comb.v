primitive p(o, a);
  output o;
  input a;
  initial o = 0;
  table
    0 : 0;
  endtable
endprimitive
module top;
endmodule
