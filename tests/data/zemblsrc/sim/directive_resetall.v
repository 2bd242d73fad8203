// `resetall puts every directive back as it is before the first: the
// modules after it take the default time unit and precision, and their
// unconnected input ports float, until another `timescale or
// `unconnected_drive comes.
`timescale 1ns/1ps
`unconnected_drive pull1
module scaled(o, i); output o; input i; initial #1 $display("scaled %t %b", $time, i); endmodule
`resetall
module plain(o, i); output o; input i; initial #1 $display("plain %t %b", $time, i); endmodule
`timescale 10ns/1ns
module later; initial #1 $display("later %t", $time); endmodule
`resetall
module directive_resetall;
  wire a, b;
  scaled s(a, );
  plain p(b, );
  later l();
  initial #1 $display("top %t", $time);
endmodule
