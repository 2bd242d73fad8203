`define A `A
`A
module m; wire a = 1 + (2 * (3 - (4 / 5))); endmodule
`include "nothere.v"
