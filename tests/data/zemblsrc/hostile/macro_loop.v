`define A `B
`define B `A
module top; initial $display(`A); endmodule
