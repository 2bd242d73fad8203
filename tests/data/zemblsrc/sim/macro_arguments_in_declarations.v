// Macros with arguments inside port lists, parameter values, ranges,
// conditional compilation and escaped names.
`define RANGE(hi) [(hi)-1:0]
`define PORTS(a, b) a, b
`define SEL(v, i) v[i]
`define ESC(x) \x.y
`define ON
module m(`PORTS(p, q));
  input `RANGE(4) p; output `RANGE(4) q;
  assign q = ~p;
endmodule
module top;
  reg `RANGE(4) a; wire `RANGE(4) b;
  reg `ESC(w) ;
  m #(1) u (`PORTS(a, b));
  initial begin
    a = 4'b0011; `ESC(w) = 1;
`ifdef ON
    #1 $display("%b %b %b", b, `SEL(b, 2), `ESC(w) );
`else
    #1 $display("off");
`endif
  end
endmodule
