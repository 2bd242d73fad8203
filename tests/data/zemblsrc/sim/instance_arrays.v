// Arrays of gate and module instances: vectors shared out bit by bit (the
// leftmost instance takes the highest bits), in either range direction,
// a scalar or a port-wide bus given to every instance, part-selects and
// concatenations shared out, and a module defined after its use.
module inv_cell(o, i); output o; input i; assign o = ~i; endmodule
module pair_cell(o, i); output [1:0] o; input [1:0] i; assign o = i; endmodule
module instance_arrays;
  reg [3:0] a, b; reg c; reg [1:0] sel;
  wire [3:0] y, z, w, s; wire [0:3] q; wire [7:0] p; wire [3:0] late;
  and g [3:0] (y, a, b);
  nand #1 h [0:3] (q, a, c);
  inv_cell u [3:0] (z, a);
  inv_cell v [1:2] (w[1:0], a[3:2]);
  pair_cell m [3:0] (p, {a, b});
  pair_cell k [1:0] (s, sel);
  after_cell n [3:0] (late, a);
  initial begin
    a = 4'b1100; b = 4'b1010; c = 1; sel = 2'b10;
    #2 $display("y=%b q=%b z=%b w=%b p=%b s=%b late=%b", y, q, z, w[1:0], p, s, late);
    a = 4'b0110; c = 0;
    #2 $display("y=%b q=%b z=%b w=%b p=%b s=%b late=%b", y, q, z, w[1:0], p, s, late);
  end
endmodule
module after_cell(o, i); output o; input i; buf (o, i); endmodule
