`ifdef INCLUDE_GUARDED
`else
`define INCLUDE_GUARDED
`include "include_guarded.v"
module top;
  initial $display("once");
endmodule
`endif
