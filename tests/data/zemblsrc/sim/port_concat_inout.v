// A module whose inout port is a concatenation of its own nets: each part
// and the bits it meets outside are one net, so strengths, z and drives in
// either direction resolve across the port as across a port of one net.
module weak_pair({a, b});
  inout [1:0] a;
  inout b;
  assign (weak0, weak1) a = 2'b10;
  initial #1 $display("%m a=%b %v %v b=%b %v", a, a[1], a[0], b, b);
endmodule

module both_ways(.p({a, b}), .q(c));
  inout a, b;
  inout c;
  assign (pull0, pull1) b = 1'b0;
  bufif1 (a, 1'b1, c);
  initial #1 $display("%m a=%v b=%v c=%v", a, b, c);
endmodule

module top;
  wire [2:0] x;
  wire y1, y2, y3;
  wire [1:0] z;
  wire [3:0] s;
  wire on;
  reg r;
  assign x[0] = 1'b1;
  assign (strong0, strong1) s[1] = 1'b1;
  assign on = r;
  assign y1 = 1'bz;

  weak_pair by_order(x);
  both_ways parts_by_order({y1, y2}, y3);
  both_ways by_name(.q(on), .p(z));
  weak_pair on_a_select(s[3:1]);

  initial begin
    r = 1;
    #1 $display("x=%b %v %v %v", x, x[2], x[1], x[0]);
    $display("y1=%v y2=%v y3=%v z=%v %v", y1, y2, y3, z[1], z[0]);
    $display("s=%b %v %v %v %v", s, s[3], s[2], s[1], s[0]);
  end
endmodule
