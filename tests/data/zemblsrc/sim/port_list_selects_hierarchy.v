// Port lists made of part-selects, bit-selects and empty
// places, connected by order and by name, through two levels.
module inner(a[3:0], , c[1:0], d[0], e[7:4]);
  input [7:0] a;
  input [2:0] c;
  output [2:0] d;
  output [7:0] e;
  assign d[0] = ^a[3:0];
  assign e[7:4] = {c[2], c[1:0], 1'b1};
endmodule

module outer(x, y, z);
  input [3:0] x;
  input [2:0] y;
  output [4:0] z;
  wire unused;
  inner i1 (x, unused, y[1:0], z[4], z[3:0]);
endmodule

module top;
  reg [3:0] x; reg [2:0] y;
  wire [4:0] z, z2;
  outer o (x, y, z);
  outer o2 (.x(~x), .z(z2), .y(y ^ 3'b101));
  initial begin
    x = 4'b1011; y = 3'b010;
    #1 $display("%b %b", z, z2);
    x = 4'b0000; y = 3'b111;
    #1 $display("%b %b", z, z2);
  end
endmodule
