// Gates and switches with delays, strengths and several instances per
// statement; nets with strengths, ranges and delays; trireg; defparam.
module cell(y, a, b, c);
  output y;
  input a, b, c;
  parameter W = 4;
  wire n1, n2;
  nand #3 (n1, a, b);
  or (strong0, weak1) #(1, 2, 3) o1(n2, n1, c), o2(y, n2, a, b);
  buf b1(p, q, a);
  bufif1 #(1:2:3, 4) t1(y, a, c);
  cmos c1(y, a, b, c);
  pullup (pull1) (n1);
  tran s1(n1, n2);
  tranif1 s2(n1, n2, c);
endmodule

module top;
  wire [3:0] bus;
  wire (strong0, strong1) [1:0] pair = 2'b10;
  wire scalared [7:0] sv;
  trireg (small) #5 charge;
  supply0 gnd;
  tri1 pulled;
  cell #(8) u1(bus[0], bus[1], , gnd), u2(.y(bus[2]), .a(bus[3]), .b(), .c(pulled));
  defparam u1.W = 5, top.u2.W = 6;
  assign (weak0, weak1) #2 bus[3:2] = pair;
endmodule
