`timescale 1ns/1ns
// An inout port driven from inside through a path and from outside.
module pad(p, a, en);
  inout p;
  input a, en;
  bufif1 g(p, a, en);
  specify
    (a, en *> p) = (2, 3, 4);
  endspecify
endmodule
module tb;
  reg a, en, drv, den;
  wire p;
  assign p = den ? drv : 1'bz;
  pad u(p, a, en);
  initial begin
    a = 0; en = 0; den = 1; drv = 1;
    #10 den = 0;
    #10 en = 1;
    #10 a = 1;
    #10 en = 0;
    #10 drv = 0; den = 1;
    #10 $finish;
  end
  always @(p) if ($time > 0) $display("%d p=%b", $time, p);
endmodule
