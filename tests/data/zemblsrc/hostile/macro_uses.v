// Macros that use each other twice over, each under the size a macro text
// may have, with uses that bring in more in all than a compile takes.
`define A0 /*                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                        */
`define A1 `A0 `A0
`define A2 `A1 `A1
`define A3 `A2 `A2
`define A4 `A3 `A3
`define A5 `A4 `A4
`define A6 `A5 `A5
`define A7 `A6 `A6
`define A8 `A7 `A7
`define A9 `A8 `A8
`define A10 `A9 `A9
`define A11 `A10 `A10
`define A12 `A11 `A11
`define B0 `A12
`define B1 `A12
`define B2 `A12
`define B3 `A12
`define B4 `A12
`define B5 `A12
module m; initial $display("%0d", 1); endmodule
`B0 `B1 `B2 `B3 `B4 `B5
