// Arrays of gate and module instances under parameters, ascending and
// negative ranges, a scalar shared by all and vectors split among them.
module cell(y, a, b, s);
  output y; input a, b, s;
  assign y = s ? a : b;
endmodule

module row(y, a, b, s);
  parameter W = 4;
  output [W-1:0] y; input [W-1:0] a, b; input s;
  cell c [W-1:0] (y, a, b, s);
endmodule

module top;
  reg [5:0] a, b; reg s;
  wire [5:0] y;
  wire [0:3] g;
  wire [7:0] n;
  row #(6) r (y, a, b, s);
  xor x [-1:2] (g, a[3:0], b[3:0]);
  nand #2 q [1:0] (n[7:6], n[1:0], {a[0], b[0]}, s);
  assign n[1:0] = a[5:4];
  initial begin
    a = 6'b101010; b = 6'b010110; s = 0;
    #1 $display("%b %b", y, g);
    s = 1;
    #1 $display("%b %b", y, g);
    a = 6'b111111;
    #3 $display("%b %b %b", y, g, n);
  end
endmodule
