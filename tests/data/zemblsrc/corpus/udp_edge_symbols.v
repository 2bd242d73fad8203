primitive e(q, c, d);
  output q;
  reg q;
  input c, d;
  table
    r 0 : ? : 0;
    p 1 : ? : 1;
    n ? : ? : -;
    f ? : ? : -;
    * ? : ? : -;
    ? * : ? : -;
    b b : ? : -;
    x ? : ? : x;
  endtable
endprimitive
module top;
endmodule
