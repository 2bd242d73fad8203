primitive u_and(o, a, b);
  output o;
  input a, b;
  table
    0 ? : 0;
    ? 0 : 0;
    1 1 : 1;
  endtable
endprimitive
module t;
  reg a, b;
  wire o;
  u_and #(2, 3) g(o, a, b);
endmodule
