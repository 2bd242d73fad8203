// Rise, fall and turn-off delays of gates and primitives, and pulses
// shorter than the delay, which are swallowed. Every delay is a multiple
// of 10 and no two input changes lie a multiple of 10 apart, so that no
// change meets a pending output event in the same time step.
`timescale 1ns / 1ns
primitive inv(o, a);
  output o;
  input a;
  table
    0 : 1;
    1 : 0;
  endtable
endprimitive

module top;
  reg a, en;
  wire y_not, y_and, y_bufif, y_udp;
  not #30 g1(y_not, a);
  and #(10, 40) g2(y_and, a, 1'b1);
  bufif1 #(10, 20, 30) g3(y_bufif, a, en);
  inv #(30) u1(y_udp, a);
  initial begin
    $monitor("= %0d %b %b %b %b %b %b", $time, a, en, y_not, y_and, y_bufif, y_udp);
    a = 0; en = 1;
    #103 a = 1;
    #12 a = 0;   // a pulse of 12: only the delays of 10 let it through
    #12 a = 1;
    #104 a = 0;
    #13 a = 1;   // the not and the and (fall 40) swallow it
    #108 en = 0;
    #117 en = 1'bx;
    #112 a = 0;
    #100 $finish;
  end
endmodule
