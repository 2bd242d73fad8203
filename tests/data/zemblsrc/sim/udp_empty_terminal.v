`timescale 1ns / 1ns
// A primitive instance with an empty input terminal: the input is
// unconnected and reads as x.
primitive buf2(o, i1, i2);
  output o;
  input i1, i2;
  table
    0 ? : 0;
    1 ? : 1;
  endtable
endprimitive
primitive and2(o, i1, i2);
  output o;
  input i1, i2;
  table
    0 ? : 0;
    ? 0 : 0;
    1 1 : 1;
  endtable
endprimitive
module top;
  reg r;
  wire w1, w2, w3;
  buf2 u1(w1, r, );
  and2 u2(w2, r, );
  and2 u3(w3, , r);
  initial begin
    r = 1;
    #1 $display("%b %b %b", w1, w2, w3);
    r = 0;
    #1 $display("%b %b %b", w1, w2, w3);
  end
endmodule
