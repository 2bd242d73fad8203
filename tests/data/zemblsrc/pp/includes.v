// An included file's macros reach the including file.
module top;
`include "defs.vh"
  wire after = `FROM_INCLUDE + 1;
endmodule
