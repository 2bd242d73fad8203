`define A(x) x
module top; reg r; initial begin r = `A; $display(r); end endmodule
