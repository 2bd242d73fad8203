// Nested conditionals, with and without definitions.
`define HAVE_A
`ifdef HAVE_A
  module a_on;
  `ifdef HAVE_B
    wire b_on_inside_a;
  `else
    wire b_off_inside_a;
    `ifdef HAVE_A
      wire a_again;
    `endif
  `endif
  endmodule
`else
  module a_off;
  `ifdef HAVE_A
    wire never;
  `else
    wire never_either;
  `endif
  endmodule
`endif
`ifdef NOT_DEFINED
  wire skipped; /* a comment in skipped text */ "a string"
`endif
module tail; endmodule
