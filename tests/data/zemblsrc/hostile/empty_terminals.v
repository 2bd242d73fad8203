module sub(a, b, c);
  input a, b; output c;
  assign c = a & b;
endmodule
primitive p2(o, i1, i2);
  output o; input i1, i2;
  table 0 ? : 0; 1 ? : 1; endtable
endprimitive
module top;
  reg r; wire w1, w2, w3, w4;
  sub s1(r, , w1);
  sub s2(, , );
  sub s3(.a(r), .b(), .c(w2));
  p2 u1(w3, , );
  p2 u2(, r, r);
  initial begin r = 1; #1 $display("%b %b %b", w1, w2, w3); end
endmodule
