// Macro uses across lines, arguments holding strings with commas and
// parentheses, a trailing comment on a definition, a redefinition, a macro
// from an included file and one defined inside a module.
`define STR(a, b) $display("%s|%s", a, b)
`define ADD(x, y) ((x) + (y)) // the sum
`define K 5
`define K 6
`include "macro_uses_across_lines.h"
module top;
`define LOCAL(v) v * `K
  reg [15:0] r;
  initial begin
    `STR("one, two", "(three)");
    r = `ADD(
          `LOCAL(2),
          `FROM_INCLUDE(1)
        );
    $display("%0d", r);
    $display("%0d %0d", `ADD(`K, `K), `ADD({1'b1, 3'b0}, 8'h10));
    $display("%s", "`K stays");
  end
endmodule
