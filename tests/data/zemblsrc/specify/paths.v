`timescale 1ns/1ns
// Two paths into one gate: the input that changed last picks the delay.
module two(y, a, b);
  output y;
  input a, b;
  and g(y, a, b);
  specify
    (a => y) = 5;
    (b => y) = 9;
  endspecify
endmodule
// Rise and fall delays.
module rf(y, a);
  output y;
  input a;
  buf g(y, a);
  specify
    (a => y) = (3, 7);
  endspecify
endmodule
// Rise, fall and turn-off through a three-state buffer.
module tri3(y, a, en);
  output y;
  input a, en;
  bufif1 g(y, a, en);
  specify
    (a, en *> y) = (2, 4, 6);
  endspecify
endmodule
// A full path from two inputs to every bit of a vector of separate gates.
module vec(q, a, b);
  output [3:0] q;
  input a, b;
  and g0(q[0], a, b);
  or g1(q[1], a, b);
  xor g2(q[2], a, b);
  nand g3(q[3], a, b);
  specify
    (a, b *> q) = 4;
  endspecify
endmodule
// Six transition delays.
module six(y, a, en);
  output y;
  input a, en;
  notif1 g(y, a, en);
  specify
    (a, en *> y) = (1, 2, 3, 4, 5, 6);
  endspecify
endmodule
// A gate delay longer than the path's: the output follows the gate.
module slow(y, a);
  output y;
  input a;
  buf #12 g(y, a);
  specify
    (a => y) = 5;
  endspecify
endmodule
// A gate delay shorter than the path's: the path counts from the input.
module quick(y, a);
  output y;
  input a;
  not #2 g(y, a);
  specify
    (a => y) = 5;
  endspecify
endmodule
// A user-defined primitive with delays named by specify parameters.
primitive mux2(y, s, a, b);
  output y;
  input s, a, b;
  table
    0 0 ? : 0;
    0 1 ? : 1;
    1 ? 0 : 0;
    1 ? 1 : 1;
    x 0 0 : 0;
    x 1 1 : 1;
  endtable
endprimitive
module mux(y, s, a, b);
  output y;
  input s, a, b;
  mux2 m(y, s, a, b);
  specify
    specparam tS = 6, tD = 3;
    (s *> y) = tS;
    (a, b *> y) = tD;
  endspecify
endmodule
module tb;
  reg a, b, c, e, t;
  wire y1, y2, y3, y4, y5, y6, y7;
  wire [3:0] q;
  two u1(y1, a, b);
  rf u2(y2, c);
  tri3 u3(y3, c, e);
  vec u4(q, a, b);
  six u5(y4, t, e);
  slow u6(y5, c);
  quick u7(y6, c);
  mux u8(y7, e, a, c);
  initial begin
    a = 0; b = 0; c = 0; e = 1; t = 0;
    #20 a = 1;
    #20 b = 1;
    #20 b = 0;
    #20 a = 0; b = 1;
    #20 a = 1;
    #20 c = 1;
    #20 c = 0;
    #20 c = 1; #1 c = 0;
    #20 e = 0;
    #20 c = 1;
    #20 e = 1;
    #20 e = 0;
    #20 c = 0; e = 1;
    #20 t = 1;
    #20 e = 0;
    #20 e = 1;
    #20 t = 0;
    #20 e = 0;
    #20 t = 1;
    #20 e = 1;
    #20 a = 0;
    #20 a = 1;
    #20 b = 0;
    #20 $finish;
  end
  always @(y1) if ($time > 0) $display("%d y1=%b", $time, y1);
  always @(y2) if ($time > 0) $display("%d y2=%b", $time, y2);
  always @(y3) if ($time > 0) $display("%d y3=%b", $time, y3);
  always @(y4) if ($time > 0) $display("%d y4=%b", $time, y4);
  always @(y5) if ($time > 0) $display("%d y5=%b", $time, y5);
  always @(y6) if ($time > 0) $display("%d y6=%b", $time, y6);
  always @(y7) if ($time > 0) $display("%d y7=%b", $time, y7);
  always @(q) if ($time > 0) $display("%d q=%b", $time, q);
endmodule
