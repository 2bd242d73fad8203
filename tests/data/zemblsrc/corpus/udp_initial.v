primitive tff(q, t);
  output q;
  reg q;
  input t;
  initial q = 1'b0;
  table
    r : 0 : 1;
    r : 1 : 0;
    f : ? : -;
  endtable
endprimitive
module top;
endmodule
