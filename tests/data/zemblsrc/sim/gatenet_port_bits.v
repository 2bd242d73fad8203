// Cells whose outputs reach bits of a vector through their ports, read
// back by the next cells and by a waiting block.
module cell (y, a, b); output y; input a, b; nand (y, a, b); endmodule
module top;
  reg [3:0] r; reg c;
  wire [3:0] q; wire z;
  cell c0 (q[0], r[0], c);
  cell c1 (q[1], q[0], r[1]);
  cell c2 (q[2], q[1], r[2]);
  cell c3 (q[3], q[2], q[0]);
  nor (z, q[3], c);
  always @(q) $strobe("%0t q=%b z=%b", $time, q, z);
  initial begin
    r = 0; c = 0;
    #1 r = 4'b1111; c = 1;
    #1 r[1] = 0;
    #1 c = 0;
    #1 r = 4'bx01x;
    #1 $finish;
  end
endmodule
