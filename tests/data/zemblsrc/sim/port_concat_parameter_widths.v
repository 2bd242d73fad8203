// Concatenations whose parts take their widths from parameters, connected
// to ports: the nets outside and the port's net inside are one net, so
// what drives the port inside is seen outside at its own strength, and
// outside drivers resolve with it, as with widths written as numbers.
module weak_inout(p);
  parameter N = 4;
  inout [N-1:0] p;
  assign (weak0, weak1) p = 4'b1010;
  initial #1 $display("%m p=%b %v %v %v %v", p, p[3], p[2], p[1], p[0]);
endmodule

module pulled_input(q);
  input [3:0] q;
  assign (pull0, pull1) q = 4'b0110;
  initial #1 $display("%m q=%b %v %v %v %v", q, q[3], q[2], q[1], q[0]);
endmodule

module twice(p, p);
  inout [1:0] p;
  assign (weak0, weak1) p = 2'b01;
  initial #1 $display("%m p=%b %v %v", p, p[1], p[0]);
endmodule

module top;
  parameter W = 2;
  parameter H = W / 2;
  wire [W-1:0] a, c, g;
  wire [1:0] b, d;
  wire [H:0] e;
  wire [2*H-1:0] f;
  wire [H-1:0] t1, t2, t3, t4;
  assign (strong0, strong1) b[0] = 1'b1;
  assign (pull0, pull1) t3 = 1'b0;

  weak_inout by_order({a, b});
  pulled_input by_name(.q({c, d}));
  weak_inout #(4) overridden({e, f[0], g[1]});
  twice listed_twice({t1, t2}, {t3, t4});

  initial #1 begin
    $display("a=%b %v %v b=%b %v %v", a, a[1], a[0], b, b[1], b[0]);
    $display("c=%b %v %v d=%b %v %v", c, c[1], c[0], d, d[1], d[0]);
    $display("e=%b %v %v f[0]=%v g[1]=%v", e, e[1], e[0], f[0], g[1]);
    $display("t1=%v t2=%v t3=%v t4=%v", t1, t2, t3, t4);
  end
endmodule
