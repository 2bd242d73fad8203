// Sequential and combinational UDPs whose outputs stay x at time 0 in a
// hierarchy: waiters on the outputs wake only when a value really changes.
primitive latch_u(q, d, en);
  output q; reg q; input d, en;
  table
    ? 0 : ? : -;
    0 1 : ? : 0;
    1 1 : ? : 1;
  endtable
endprimitive
primitive mux_u(y, a, b, s);
  output y; input a, b, s;
  table
    0 ? 0 : 0;
    1 ? 0 : 1;
    ? 0 1 : 0;
    ? 1 1 : 1;
  endtable
endprimitive
primitive init_u(q, c);
  output q; reg q; input c;
  initial q = 1'b0;
  table
    r : ? : 1;
    f : ? : 0;
  endtable
endprimitive
module cell(q, y, p, d, en, s);
  output q, y, p; input d, en, s;
  latch_u l (q, d, en);
  mux_u m (y, q, d, s);
  init_u i (p, en);
endmodule
module top;
  reg d, en, s; wire q, y, p;
  integer wakes;
  cell c (q, y, p, d, en, s);
  initial wakes = 0;
  always @(q or y or p) begin
    wakes = wakes + 1;
    $display("%0t q=%b y=%b p=%b", $time, q, y, p);
  end
  initial begin
    #1 en = 0;
    #1 s = 1;
    #1 d = 1; en = 1;
    #1 en = 0; d = 0;
    #1 s = 0;
    #1 $display("wakes %0d", wakes);
  end
endmodule
