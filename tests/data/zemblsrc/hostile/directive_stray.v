`else
`endif
`endif
module top; endmodule
