// Every single-input change from every input combination (and state) of a
// combinational and a sequential primitive, with ?, b, *, -, edges and
// shorthand edge symbols in their tables.
`timescale 1ns / 1ns
primitive mux(o, s, a, b);
  output o;
  input s, a, b;
  table
    0 0 ? : 0;
    0 1 ? : 1;
    1 ? 0 : 0;
    1 ? 1 : 1;
    x 0 0 : 0;
    b 1 1 : 1;
  endtable
endprimitive

primitive latchff(q, clk, d, r);
  output q;
  reg q;
  input clk, d, r;
  initial q = 1'b0;
  table
    ? ? 1 : ? : 0;
    (01) 0 0 : ? : 0;
    (01) 1 0 : ? : 1;
    (0x) 0 0 : 0 : 0;
    (0x) 1 0 : 1 : 1;
    (?0) ? 0 : ? : -;
    (x1) b 0 : ? : x;
    n ? 0 : ? : -;
    ? * 0 : ? : -;
    ? ? (?0) : ? : -;
  endtable
endprimitive

module top;
  reg s, a, b, clk, d, r;
  wire o, q;
  mux m(o, s, a, b);
  latchff f(q, clk, d, r);
  integer i, j, p;
  reg [1:0] v;
  reg [5:0] from;
  initial begin
    // From every combination of the three inputs, change each input to
    // each other value, then go on from there.
    for (i = 0; i < 64; i = i + 1)
      for (p = 0; p < 3; p = p + 1)
        for (j = 0; j < 4; j = j + 1) begin
          from = i;
          v = from[1:0]; s = v == 0 ? 1'b0 : v == 1 ? 1'b1 : v == 2 ? 1'bz : 1'bx; clk = s;
          v = from[3:2]; a = v == 0 ? 1'b0 : v == 1 ? 1'b1 : v == 2 ? 1'bz : 1'bx; d = a;
          v = from[5:4]; b = v == 0 ? 1'b0 : v == 1 ? 1'b1 : v == 2 ? 1'bz : 1'bx; r = b;
          #1 $display("= %b%b%b %b %b", s, a, b, o, q);
          v = j;
          if (p == 0) begin s = v == 0 ? 1'b0 : v == 1 ? 1'b1 : v == 2 ? 1'bz : 1'bx; clk = s; end
          if (p == 1) begin a = v == 0 ? 1'b0 : v == 1 ? 1'b1 : v == 2 ? 1'bz : 1'bx; d = a; end
          if (p == 2) begin b = v == 0 ? 1'b0 : v == 1 ? 1'b1 : v == 2 ? 1'bz : 1'bx; r = b; end
          #1 $display("= %b%b%b %b %b", s, a, b, o, q);
        end
  end
endmodule
