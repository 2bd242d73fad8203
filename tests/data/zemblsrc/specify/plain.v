`timescale 1ns/1ns
// Paths whose edge, condition or polarity would make them special are
// plain full paths here; a change that is still pending is replaced by a
// later decision.
module cond(y, a, s);
  output y;
  input a, s;
  buf g(y, a);
  specify
    if (s) (a => y) = 5;
  endspecify
endmodule
module edge_path(y, a);
  output y;
  input a;
  buf g(y, a);
  specify
    (posedge a => (y : a)) = (3, 7);
  endspecify
endmodule
module pol(y, a);
  output y;
  input a;
  not g(y, a);
  specify
    (a -=> y) = 4;
  endspecify
endmodule
module two(y, a, b);
  output y;
  input a, b;
  and g(y, a, b);
  specify
    (a => y) = 5;
    (b => y) = 9;
  endspecify
endmodule
module tb;
  reg a, b, s;
  wire y1, y2, y3, y4;
  cond u1(y1, a, s);
  edge_path u2(y2, a);
  pol u3(y3, a);
  two u4(y4, a, b);
  initial begin
    a = 0; b = 1; s = 0;
    #20 a = 1;
    #20 a = 0;
    // a pulse shorter than the delays: the last change wins
    #20 a = 1; #2 a = 0; #2 a = 1;
    // b falls last: its delay counts; a and b change together later
    #20 b = 0;
    #1 a = 0; b = 1;
    #20 $finish;
  end
  always @(y1) if ($time > 0) $display("%d y1=%b", $time, y1);
  always @(y2) if ($time > 0) $display("%d y2=%b", $time, y2);
  always @(y3) if ($time > 0) $display("%d y3=%b", $time, y3);
  always @(y4) if ($time > 0) $display("%d y4=%b", $time, y4);
endmodule
