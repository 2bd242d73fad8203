`timescale 1ns / 1ns
// A non-blocking assignment to a concatenation with variable indexes
// writes the bits and words the indexes named when it ran.
module top;
  reg a;
  reg [3:0] v;
  reg [7:0] m [0:3];
  integer i;
  initial begin
    v = 0;
    for (i = 0; i < 4; i = i + 1) {a, v[i]} <= 2'b11;
    #1 $display("%b %b", a, v);
    for (i = 0; i < 4; i = i + 1) {m[i], v[3 - i]} <= {i[7:0] + 8'd10, i[0]};
    #1 $display("%0d %0d %0d %0d %b", m[0], m[1], m[2], m[3], v);
    i = 1;
    {v[i], {a, m[i]}} <= #2 {1'b0, 1'b0, 8'd99};
    i = 2;
    #3 $display("%b %b %0d %0d", v, a, m[1], m[2]);
  end
endmodule
