primitive u_and(o, a, b);
  output o;
  input a, b;
  table
    0 ? : 0;
    ? 0 : 0;
    1 1 : 1;
  endtable
endprimitive
module top;
endmodule
