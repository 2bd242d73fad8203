// Includes: a header of the scratch folder, one that includes itself, and
// names that point outside it (read from the folder or not at all).
`include "defs.vh"
`include "../../../../etc/passwd"
`include "/etc/hostname"
`include ".."
module m;
reg [`WIDTH-1:0] r;
initial r = `ADD(P, 1);
endmodule
`include "loop.vh"
