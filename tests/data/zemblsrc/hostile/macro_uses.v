// Macros that use each other twice over, each under the size a macro text
// may have, with uses that bring in more in all than a compile takes.
`define A0 0123456789abcdef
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
`define A13 `A12 `A12
`define A14 `A13 `A13
`define A15 `A14 `A14
`define A16 `A15 `A15
`define A17 `A16 `A16
`define A18 `A17 `A17
`define A19 `A18 `A18
`define B0 `A19
`define B1 `A19
`define B2 `A19
`define B3 `A19
`define B4 `A19
`define B5 `A19
`define B6 `A19
`define B7 `A19
module m; initial $display("%0d", 1); endmodule
