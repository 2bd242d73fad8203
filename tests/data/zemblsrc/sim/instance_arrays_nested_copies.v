// Arrays in two copies of one module with different values, an array of
// instances that themselves hold arrays sized by the value the outer array
// passes down, a range an override makes a single instance, ranges that
// zero and negative values turn around, and hierarchical names through
// the instances of an array.
module bit_cell(o, i);
  output o; input i;
  reg seen;
  assign o = ~i;
  initial seen = 1;
endmodule

module word(o, i);
  parameter W = 2;
  output [W-1:0] o; input [W-1:0] i;
  bit_cell b [W-1:0] (o, i);
  initial #2 $display("%m W=%0d o=%b", W, o);
endmodule

module grid(o, i);
  parameter R = 2, C = 3;
  output [R*C-1:0] o; input [R*C-1:0] i;
  word #(C) row [R-1:0] (o, i);
endmodule

module top;
  reg [11:0] i;
  wire [5:0] o1; wire [11:0] o2; wire [2:0] o3; wire [1:0] o4; wire [2:0] o5;
  grid g1 (o1, i[5:0]);
  grid #(4, 3) g2 (o2, i);
  grid #(1, 3) g3 (o3, i[2:0]);
  word #(0) w0 (o4, i[1:0]);
  word #(-1) wn (o5, i[2:0]);
  initial begin
    i = 12'b100111010110;
    #1 $display("%b %b %b %b %b", o1, o2, o3, o4, o5);
    $display("%b %b %b", g2.row[3].o, g2.row[0].b[2].o, g1.row[1].b[0].seen);
    $display("%b %b", w0.b[-1].o, wn.b[-2].i);
  end
endmodule
