// Strengths through MOS switches: plain ones pass what they are given,
// supply made strong; resistive ones reduce it by the standard's table
// (supply and strong to pull, pull to weak, weak to medium, medium to
// small). A reduced driver loses to a stronger one on the same net.
module t;
  reg d, c;
  wire st, pu, we, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12, m1, m2;
  supply1 vdd;
  assign (pull0, pull1) pu = d;
  assign (weak0, weak1) we = d;
  assign st = d;
  rnmos r1(w1, vdd, c);
  rnmos r2(w2, st, c);
  rnmos r3(w3, pu, c);
  rnmos r4(w4, we, c);
  nmos n1(w5, vdd, c);
  nmos n2(w6, pu, c);
  rpmos p1(w7, st, ~c);
  rcmos cm(w8, st, c, ~c);
  rnmos r5(w9, w4, c);
  rnmos r6(w10, w9, c);
  rnmos r7(w11, w10, c);
  cmos cm2(w12, vdd, c, ~c);
  rnmos r8(m1, st, c);
  assign (weak0, weak1) m1 = ~d;
  rnmos r9(m2, st, c);
  assign (pull0, pull1) m2 = ~d;
  initial begin
    d = 1; c = 1;
    #1 $display("%v %v %v %v | %v %v | %v %v | %v %v %v | %v", w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12);
    $display("m1=%v %b m2=%v %b", m1, m1, m2, m2);
    d = 0;
    #1 $display("%v %v %v %v | %v %v | %v %v | %v %v %v | %v", w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12);
    $display("m1=%v %b m2=%v %b", m1, m1, m2, m2);
    c = 1'bx;
    #1 $display("%v %v %v %v | %v %v | %v %v | %v %v %v | %v", w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12);
    c = 0;
    #1 $display("%v %v %v %v | %v %v | %v %v | %v %v %v | %v", w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12);
  end
endmodule
