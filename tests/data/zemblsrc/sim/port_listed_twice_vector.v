// An inout port listed twice in a port list joins the nets connected to
// it bit by bit, as trans would: values and strengths pass both ways, a
// driver inside the module reaches both, a part-select outside joins only
// its bits, and each copy of a module joins its own connections.
module short(a, a);
  inout a;
endmodule

module short4(a, a);
  inout [3:0] a;
endmodule

module shortw(a, a);
  parameter W = 2;
  inout [W-1:0] a;
endmodule

module drive_low(a, a, en);
  inout [0:2] a;
  input en;
  // Pulls the middle bit low, weakly, while enabled.
  assign (weak0, weak1) a[1] = en ? 1'b0 : 1'bz;
endmodule

module pair(l, r);
  inout [1:0] l, r;
  shortw u(l, r);
endmodule

module t;
  reg [3:0] dx, dy;
  reg [5:0] dp;
  reg [2:0] dr;
  reg [1:0] dl;
  reg en, dw;
  wire [3:0] x, y;
  wire [5:0] p;
  wire [1:0] q0, q1, l0, r0, l1, r1;
  wire [2:0] r, s;
  wire w1, w2;
  assign x = dx;
  assign (pull0, pull1) y = dy;
  assign p = dp;
  assign r = dr;
  assign l0 = dl;
  assign r1 = ~dl;
  assign (pull0, pull1) w2 = dw;
  short4 u1(x, y);
  shortw #(2) u2(p[4:3], q0);
  shortw u3(q1, p[1:0]);
  drive_low u4(r, s, en);
  pair u5(l0, r0);
  pair u6(l1, r1);
  short u7(w1, w2);
  initial begin
    dx = 4'bzzzz; dy = 4'bzzzz; dp = 6'bzzzzzz; dr = 3'bzzz; en = 0; dl = 2'bzz; dw = 1'bz;
    #1 $display("%0t x=%b y=%b p=%b q0=%b q1=%b r=%b s=%b", $time, x, y, p, q0, q1, r, s);
    dx = 4'b10zx; dy = 4'bzz10;
    dp = 6'b101101; dl = 2'b10; dw = 1;
    #1 $display("%0t x=%b y=%b p=%b q0=%b q1=%b r=%b s=%b", $time, x, y, p, q0, q1, r, s);
    $display("%0t x=%v y=%v l0=%b r0=%b l1=%b r1=%b w1=%v w2=%v", $time, x, y, l0, r0, l1, r1, w1, w2);
    dx = 4'bzzzz;
    en = 1; dl = 2'bz0; dw = 0;
    #1 $display("%0t x=%b y=%b p=%b q0=%b q1=%b r=%b s=%b", $time, x, y, p, q0, q1, r, s);
    $display("%0t x=%v y=%v r=%v s=%v l0=%b r0=%b l1=%b r1=%b w1=%v", $time, x, y, r, s, l0, r0, l1, r1, w1);
    dr = 3'b111; dp = 6'bzzzzzz;
    #1 $display("%0t x=%b y=%b p=%b q0=%b q1=%b r=%b s=%b", $time, x, y, p, q0, q1, r, s);
    $display("%0t r=%v s=%v", $time, r, s);
    dr = 3'bzzz;
    #1 $display("%0t r=%b s=%b %v", $time, r, s, s);
    en = 0;
    #1 $display("%0t r=%b s=%b", $time, r, s);
  end
endmodule
