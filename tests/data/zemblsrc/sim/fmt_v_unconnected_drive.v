// %v of inputs that instances leave open in modules defined under
// `unconnected_drive: the pull shows, here and through hierarchical names
// from other scopes, and each copy of a module that prints a name of its
// own instance's net prints that net.
`unconnected_drive pull1
module leaf(a, b, y, v);
  input a, b;
  input [1:0] v;
  output y;
  assign y = a & b;
  initial #1 $display("%m %v %v %v", a, b, v);
endmodule
`nounconnected_drive
`unconnected_drive pull0
module leaf0(a, y);
  input a;
  output y;
  buf (y, a);
endmodule
`nounconnected_drive
module mid(x);
  input x;
  wire y;
  leaf l (x, , y, );
  initial #2 $display("%m %v %b %v %v %b", l.a, l.a, l.b, l.v[1], y);
endmodule
module top;
  reg r;
  supply0 s0;
  wire y, y0, y1;
  leaf l (r, , y, );
  leaf l2 (.a(r), .y(y1));
  leaf0 m (, y0);
  mid m1 (r);
  mid m2 (s0);
  initial begin
    r = 1;
    #3 $display("%v %v %b %v %v %b %v | %v %v %v", l.a, l.b, y, l.v, l2.b, y1, y1, m.a, y0, l.y);
    r = 0;
    #1 $display("%v %v %b %v %v %b %v | %v %v %v", l.a, l.b, y, l.v, l2.b, y1, y1, m.a, y0, l.y);
    $display("%v %v", m1.l.b, m2.l.a);
  end
endmodule
