// Port concatenations whose parts take their widths from parameters that
// defparams set, in a design that holds defparams of every kind: each
// module copy's widths are those its defparams give, so the nets inside
// and outside are joined as one net and strengths pass either way.
module inout_pair(.p({a, b}), c);
  parameter W = 4;
  inout [W-1:0] a;
  inout [1:0] b;
  inout c;
  assign (weak0, weak1) a = {W{1'b1}};
  assign (weak0, weak1) b = 2'b01;
  assign (pull0, pull1) c = 1'b0;
  initial #1 $display("%m W=%0d a=%b %v b=%b %v %v c=%v", W, a, a[0], b, b[1], b[0], c);
endmodule

module input_pair(.p({a, b}));
  parameter W = 1;
  input [W-1:0] a;
  input [W-1:0] b;
  assign (pull0, pull1) a = {W{1'b0}};
  initial #1 $display("%m W=%0d a=%b %v b=%b %v", W, a, a[0], b, b[0]);
endmodule

module output_pair({a, b});
  parameter W = 1;
  output [W-1:0] a;
  output [1:0] b;
  assign (weak0, weak1) a = {W{1'b0}};
  assign (weak0, weak1) b = 2'b10;
endmodule

module listed_twice(p, p);
  parameter W = 1;
  inout [W-1:0] p;
  assign (weak0, weak1) p = {W{1'b1}};
  initial #1 $display("%m W=%0d p=%b %v %v", W, p, p[1], p[0]);
endmodule

module mid(x);
  parameter M = 1;
  inout [M+1:0] x;
  inout_pair inner(x[M+1:1], x[0]);
endmodule

module settings;
  defparam top.full.W = 3;
endmodule

module top;
  parameter S = 1;
  defparam S = 2;

  wire [2:0] a1;
  wire c1;
  inout_pair on_instance(a1, c1);
  defparam on_instance.W = 1;

  wire [3:0] x2;
  mid through_parent(x2);
  defparam through_parent.M = 2, through_parent.inner.W = 1;

  wire [4:0] a3;
  wire c3;
  settings s();
  inout_pair full(.c(c3), .p(a3));

  wire [2*S-1:0] i4;
  wire [S-1:0] i4h;
  assign (strong0, strong1) i4[S] = 1'b1;
  input_pair by_order(i4);
  input_pair by_name(.p({i4h, i4h}));
  defparam by_order.W = 2, by_name.W = 2;

  wire [3:0] o5;
  output_pair #(1) overridden(o5);
  defparam overridden.W = 2;

  wire [2:0] y6;
  wire y6c;
  inout_pair #(1) array [1:0] ({y6, y6}, {y6c, y6c});
  defparam array[1].W = 1;

  wire [S-1:0] t1, t2, t3, t4;
  assign (pull0, pull1) t3[0] = 1'b0;
  listed_twice #(1) twice({t1[S-1:1], t2[0]}, {t3[S-1:1], t4[0]});
  defparam twice.W = 2;

  initial #1 begin
    $display("a1=%b %v %v %v c1=%v", a1, a1[2], a1[1], a1[0], c1);
    $display("x2=%b %v %v %v %v", x2, x2[3], x2[2], x2[1], x2[0]);
    $display("a3=%b %v %v %v %v %v c3=%v", a3, a3[4], a3[3], a3[2], a3[1], a3[0], c3);
    $display("i4=%b %v %v %v %v i4h=%v", i4, i4[3], i4[2], i4[1], i4[0], i4h[0]);
    $display("o5=%b %v %v %v %v", o5, o5[3], o5[2], o5[1], o5[0]);
    $display("y6=%b %v %v %v c=%v", y6, y6[2], y6[1], y6[0], y6c);
    $display("t1=%v t2=%v t3=%v t4=%v", t1[1], t2[0], t3[1], t4[0]);
  end
endmodule
