// Arrays of primitive and module instances whose connections are vectors:
// a module whose ports are as wide as its own override says, shared out
// across the array or given whole to each instance, concatenations and
// part-selects split among the instances, and drive strengths on a gate
// array sized by a parameter.
module nib(o, i, k);
  parameter W = 4;
  output [W-1:0] o; input [W-1:0] i; input [W-1:0] k;
  assign o = i ^ k;
endmodule

module block(y, z, m, d, a, b, s, e);
  parameter N = 2, W = 3;
  output [N*W-1:0] y; output [N*W-1:0] z; output [N-1:0] m; output [N-1:0] d;
  input [N*W-1:0] a; input [W-1:0] b; input [N-1:0] s; input e;
  nib #(W) x [N-1:0] (y, a, b);
  nib #(W) c [0:N-1] (z, {a[N*W-1:W], a[W-1:0]}, b);
  and u [N-1:0] (m, s, a[N-1:0], b[0]);
  bufif1 (strong0, pull1) g [1:N] (d, s, e);
endmodule

module top;
  reg [11:0] a; reg [3:0] b; reg [2:0] s; reg e;
  wire [11:0] y, z; wire [2:0] m, d;
  wire [5:0] y6, z6; wire [1:0] m2, d2;
  block #(3, 4) big (y, z, m, d, a, b, s, e);
  block lite (y6, z6, m2, d2, a[5:0], b[2:0], s[1:0], e);
  initial begin
    a = 12'hA5C; b = 4'h6; s = 3'b101; e = 0;
    #1 $display("%h %h %b %b | %h %h %b %b", y, z, m, d, y6, z6, m2, d2);
    e = 1; s = 3'bx10;
    #1 $display("%h %h %b %b | %h %h %b %b", y, z, m, d, y6, z6, m2, d2);
    $display("%v %v", d[0], d2[1]);
  end
endmodule
