// Port nets that an instance connects straight to a net of the same kind
// are that net: values through several levels, names in both scopes, a
// vector port, two instances driving one bus through their outputs, and
// waits on a port inside the module.
module inv(y, a);
  output y;
  input a;
  not (y, a);
endmodule

module drv(y, a, en);
  output y;
  input a, en;
  bufif1 (y, a, en);
endmodule

module edges(c);
  input c;
  always @(posedge c) $display("%0t %m rising c=%b", $time, c);
endmodule

module pair(o, i, v, w);
  output o;
  input i;
  input [3:0] v;
  output [3:0] w;
  wire m;
  inv u0(m, i);
  inv u1(o, m);
  edges e(m);
  assign w = ~v;
endmodule

module top;
  reg r, a1, a2, e1, e2;
  reg [3:0] rv;
  wire a, y;
  wire [3:0] v, w;
  tri bus;
  assign a = r;
  assign v = rv;
  pair p(y, a, v, w);
  drv d1(bus, a1, e1);
  drv d2(bus, a2, e2);
  initial begin
    $monitor("%0t y=%b p.u1.y=%b p.m=%b p.e.c=%b w=%b p.w=%b bus=%b d1.y=%b d2.y=%b", $time, y, p.u1.y, p.m,
             p.e.c, w, p.w, bus, d1.y, d2.y);
    r = 0; rv = 4'b0101; a1 = 0; a2 = 1; e1 = 0; e2 = 0;
    #1 r = 1; e1 = 1;
    #1 rv = 4'b1100; e2 = 1;
    #1 r = 0; e1 = 0;
    #1 r = 1; a2 = 0;
    #1 e2 = 0;
    #1 $display("%0t end y=%b p.o=%b p.u1.y=%b p.u0.a=%b d2.a=%b", $time, y, p.o, p.u1.y, p.u0.a, d2.a);
    $finish;
  end
endmodule
