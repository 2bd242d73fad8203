primitive p2(o, i1, i2);
  output o; input i1, i2;
  table 0 ? : 0; 1 ? : 1; endtable
endprimitive
module top;
  reg r; wire w, x, y;
  p2 u1(w, r, , );
  p2 u2(w);
  p2 u3({x, y}, r, r);
  and g1({x, y}, r, r);
endmodule
