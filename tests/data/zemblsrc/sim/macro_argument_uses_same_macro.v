// Macros with arguments calling other macros, arguments holding
// parentheses and commas inside them, a body continued over lines,
// and `undef in the middle of a module.
`define MAX(a, b) ((a) > (b) ? (a) : (b))
`define SQ(x) ((x) * (x))
`define MAX3(a,b,c) `MAX(`MAX(a, b), c)
`define SHOW(label, v) \
  $display("%s = %0d", label, v)
`define W 8
module top;
  reg [`W-1:0] r;
  integer i;
  function integer f;
    input x, y;
    integer x, y;
    f = x * 10 + y;
  endfunction
  initial begin
    r = `MAX(8'd3, `SQ(3));
    `SHOW("max", r);
    `SHOW("max3", `MAX3(-5, f(1, 2), 7));
    `SHOW("nest", `SQ(`MAX(2, -4)));
    i = `MAX( {4'd1, 4'd2}, 16 );
    `SHOW("concat", i);
`undef W
`ifdef W
    $display("W still defined");
`else
    $display("W gone");
`endif
`define W 3
    `SHOW("again", `W);
`undef SQ
`ifdef SQ
`else
    $display("SQ gone");
`endif
  end
endmodule
