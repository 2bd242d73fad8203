// A force of a net reaches the tri0 and tri1 input ports of other nets
// that switches join to it: the ports' nets take the forced value over
// their pulls, on this side of the switch and on the other.
module pull0_in(i); input i; tri0 i; endmodule
module pull1_in(i); input i; tri1 i; endmodule
module force_pulled_ports_through_switch;
  wire a, b;
  pull0_in c0(b);
  pull1_in c1(a);
  tran s(a, b);
  initial begin
    #1 $display("%v %v %v %v", a, b, c0.i, c1.i);
    force a = 0;
    #1 $display("%v %v %v %v", a, b, c0.i, c1.i);
    force b = 1;
    #1 $display("%v %v %v %v", a, b, c0.i, c1.i);
    release a; release b;
    #1 $display("%v %v %v %v", a, b, c0.i, c1.i);
  end
endmodule
