// An array of user-defined primitives sized by a parameter that an
// instance overrides: a vector shared out bit by bit, a scalar given to
// each, in both range directions.
primitive mux2(o, s, a, b);
  output o; input s, a, b;
  table
    0 0 ? : 0;
    0 1 ? : 1;
    1 ? 0 : 0;
    1 ? 1 : 1;
    x 0 0 : 0;
    x 1 1 : 1;
  endtable
endprimitive

primitive latch(q, en, d);
  output q; reg q; input en, d;
  table
    1 0 : ? : 0;
    1 1 : ? : 1;
    0 ? : ? : -;
  endtable
endprimitive

module bank(m, q, s, a, b, en);
  parameter N = 2;
  output [N-1:0] m; output [0:N-1] q;
  input [N-1:0] s, a; input b, en;
  mux2 u [N-1:0] (m, s, a, b);
  latch #1 l [0:N-1] (q, en, m);
endmodule

module top;
  reg [4:0] s, a; reg b, en;
  wire [4:0] m; wire [0:4] q; wire [1:0] m2; wire [0:1] q2;
  bank #(5) five (m, q, s, a, b, en);
  bank two (m2, q2, s[1:0], a[1:0], b, en);
  initial begin
    s = 5'b10110; a = 5'b01100; b = 1; en = 1;
    #2 $display("%b %b %b %b", m, q, m2, q2);
    en = 0; s = 5'bx1x01; a = 5'b11010; b = 0;
    #2 $display("%b %b %b %b", m, q, m2, q2);
    en = 1;
    #2 $display("%b %b %b %b", m, q, m2, q2);
  end
endmodule
