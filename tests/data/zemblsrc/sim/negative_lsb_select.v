`timescale 1ns / 1ns
// Bit-selects, part-selects and memory words under negative bounds.
module top;
  reg [1:-2] v;
  reg [-1:2] w;
  reg [7:0] m [-2:1];
  integer i;
  reg [3:0] k;
  initial begin
    v = 4'b1010; w = 4'b1100;
    $display("%b %b %b %b", v[1], v[0], v[-1], v[-2]);
    $display("%b %b %b", v[0:-1], w[-1:0], w[1:2]);
    for (i = -3; i <= 2; i = i + 1) $display("%0d %b %b", i, v[i], w[i]);
    v[-1] = 0; v[-2] = 1; i = -1; v[i] = 1;
    $display("%b", v);
    for (i = -2; i <= 1; i = i + 1) m[i] = i + 10;
    for (i = -3; i <= 2; i = i + 1) $display("m %0d %0d", i, m[i]);
    k = 4'b1111;
    $display("%b", v[k]);
  end
endmodule
