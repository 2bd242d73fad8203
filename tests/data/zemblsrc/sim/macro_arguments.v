// Macros with arguments, macros used in macros and expanded where they are
// used, `undef, and a text continued over lines.
`define MAX(a,b) ((a) > (b) ? (a) : (b))
`define W 8
`define TWICE(x) (2 * (x))
`define MSG(t) $display("t=%0d", t)
`define SUM `W + `LATER
`define LATER 100
`define LONG 1 + \
  2
module macro_arguments;
  reg [`W-1:0] r;
  initial begin
    r = `MAX(3, `TWICE(4));
    $display("%0d %0d", r, `MAX( {1'b1, 2'b01}, 4 ));
    `MSG(r);
    $display("%0d %0d", `SUM, `LONG);
`undef W
`ifdef W
    $display("still");
`else
    $display("gone");
`endif
`define W 3
    $display("%0d", `W);
  end
endmodule
