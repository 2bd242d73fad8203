// Rise, fall and turn-off delays of gates and primitives, and pulses
// shorter than the delay, which are swallowed.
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
  not #5 g1(y_not, a);
  and #(2, 4) g2(y_and, a, 1'b1);
  bufif1 #(1, 2, 3) g3(y_bufif, a, en);
  inv #(3) u1(y_udp, a);
  initial begin
    $monitor("= %0t %b %b %b %b %b %b", $time, a, en, y_not, y_and, y_bufif, y_udp);
    a = 0; en = 1;
    #10 a = 1;
    #1 a = 0;   // shorter than every delay
    #1 a = 1;
    #10 a = 0;
    #3 a = 1;   // the not (5) swallows it, the and (fall 4) too
    #10 en = 0;
    #10 en = 1'bx;
    #10 $finish;
  end
endmodule
