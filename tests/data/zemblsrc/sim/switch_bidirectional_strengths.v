// Strengths through bidirectional switches: tran passes them (supply
// made strong), rtran and rtranif reduce them, step by step along a
// chain, and a weaker driver at the far end holds its own net.
module t;
  reg a, b, c;
  wire n1, n2, n3, n4, n5, n6, p1, p2, s1, s2;
  supply0 gnd;
  supply1 vdd;
  tran t2(vdd, s1);
  tranif1 t3(gnd, s2, 1'b1);
  assign n1 = a;
  rtran r1(n1, n2);
  rtran r2(n2, n3);
  tran  t1(n3, n4);
  rtranif1 r3(n4, n5, c);
  assign (weak0, weak1) n5 = b;
  pullup (p1);
  rtran r4(p1, p2);
  rtranif0 r5(gnd, n6, c);
  initial begin
    a = 1; b = 0; c = 1;
    #1 $display("supplies %v %v", s1, s2);
    $display("%v %v %v %v %v | %v %v | %v", n1, n2, n3, n4, n5, p1, p2, n6);
    $display("%b %b %b %b %b", n1, n2, n3, n4, n5);
    a = 1'bz;
    #1 $display("%v %v %v %v %v | %v %v | %v", n1, n2, n3, n4, n5, p1, p2, n6);
    $display("%b %b %b %b %b", n1, n2, n3, n4, n5);
    c = 0; a = 0;
    #1 $display("%v %v %v %v %v | %v %v | %v", n1, n2, n3, n4, n5, p1, p2, n6);
    $display("%b %b %b %b %b", n1, n2, n3, n4, n5);
  end
endmodule
