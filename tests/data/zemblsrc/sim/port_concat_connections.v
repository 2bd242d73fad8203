// Concatenations and selects in module port lists: the port's bits are
// the bits of its parts in order, for inputs, outputs and inouts, by
// order and by name, with whole nets, selects or concatenations outside.
module split_in({hi, lo}, y);
  input [1:0] hi;
  input [1:0] lo;
  output [3:0] y;
  assign y = {hi, lo};
endmodule

module split_out(a, {p, q[2:1], r});
  input [3:0] a;
  output p;
  output [3:0] q;
  output r;
  assign p = a[3];
  assign q = {1'b0, a[2:1], 1'b1};
  assign r = a[0];
endmodule

module named(.w({b, c}), .o({d[0], d[1]}));
  input b, c;
  output [1:0] d;
  assign d = {c, b};
endmodule

module bidir({x, y[0]}, en, v);
  inout x;
  inout [1:0] y;
  input en;
  input [1:0] v;
  assign x = en ? v[1] : 1'bz;
  assign y[0] = en ? v[0] : 1'bz;
endmodule

module bidir_select(y[1:0], en, v);
  inout [3:0] y;
  input en;
  input [1:0] v;
  assign y[1:0] = en ? v : 2'bz;
endmodule

module top;
  reg [3:0] a;
  wire [3:0] y1, y2;
  wire w3, w2, w1, w0;
  wire [1:0] nd;
  wire [2:0] nd3;
  reg nb, nc;
  wire [1:0] bus, bus2;
  wire bx, by;
  reg en;
  reg [1:0] v;
  reg [1:0] drv;
  split_in s1(a, y1);
  split_out s2(a, y2);
  split_out s3(.a(a[3:0]));
  split_in s4({a[0], a[1], a[3:2]}, {w3, w2, w1, w0});
  named n1(.o(nd), .w({nb, nc}));
  named n2({nc, nb}, nd3[2:1]);
  bidir b1(bus, en, v);
  bidir b2({bx, by}, en, v);
  bidir_select b3(bus2, en, v);
  assign bus = en ? 2'bzz : drv;
  assign {bx, by} = en ? 2'bzz : ~drv;
  assign bus2 = en ? 2'bzz : drv;
  initial begin
    a = 4'b1010; nb = 0; nc = 1; en = 1; v = 2'b10; drv = 2'b01;
    #1 $display("%b %b %b%b%b%b %b %b", y1, y2, w3, w2, w1, w0, nd, nd3);
    $display("%b %b%b %b %b %b", bus, bx, by, b2.x, b2.y, bus2);
    a = 4'b0111; nb = 1; nc = 0; v = 2'b01;
    #1 $display("%b %b %b%b%b%b %b %b", y1, y2, w3, w2, w1, w0, nd, nd3);
    $display("%b %b%b %b %b %b", bus, bx, by, b2.x, b2.y, bus2);
    en = 0;
    #1 $display("%b %b %b %b", bus, b1.x, b1.y, b3.y);
    $display("%b%b %b %b", bx, by, b2.x, b2.y);
    a = 4'bx1z0; drv = 2'bx0;
    #1 $display("%b %b %b%b%b%b %b %b %b", y1, y2, w3, w2, w1, w0, bus, b1.y, b2.y);
  end
endmodule
