primitive p(o, a);
  output o;
  input a;
endprimitive
module top;
endmodule
