// What Icarus Verilog only warns about, in other shapes: a module read
// before any `timescale beside ones after it, more parameter values than a
// nested module has, overlapping rows of a sequential UDP that agree, and
// %x and %o of a real expression.
module early(y);
  output y;
  parameter W = 1;
  reg r;
  initial r = W;
  assign #1 y = r;
endmodule
`timescale 1ns / 1ns
primitive tff(q, t, c);
  output q; reg q; input t, c;
  table
    ? (10) : ? : -;
    0 (01) : ? : -;
    1 (01) : 0 : 1;
    1 (01) : 1 : 0;
    ? (01) : 1 : 0;
    (??) ? : ? : -;
  endtable
endprimitive
module mid(y);
  output y;
  early #(1, 0, 5) e (y);
endmodule
module top;
  wire y, q; reg t, c; real r;
  mid m (y);
  tff f (q, t, c);
  initial begin
    r = 2.6;
    t = 1; c = 0;
    #1 c = 1;
    #1 c = 0;
    #1 c = 1;
    #2 $display("%0t %b %b %x %o %h", $time, y, q, r * 2, -r, r + 0.5);
  end
endmodule
