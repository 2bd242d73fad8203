primitive p(o, a);
  output o;
  input [1:0] a;
  table
    0 : 0;
  endtable
endprimitive
module top;
endmodule
