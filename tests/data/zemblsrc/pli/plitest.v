`timescale 1ns / 1ns
// The user tasks of plitest.c whose behaviour both hosts share.
module top;
  reg [7:0] a;
  reg [63:0] wide;
  reg [7:0] target;
  reg bit;
  wire [7:0] w;
  integer i;
  assign w = a + 1;
  sub u1 (a);
  initial begin
    a = 5;
    bit = 0;
    wide = 64'h0000000100000005;
    #1 $show(a, wide, w, "hi there", 12);
    i = $twice(21);
    $display("twice: %0d", i);
    $put(target, 77);
    $display("put: %0d", target);
    $names(a);
    $names(w);
    $watch(a);
    $vcl(bit);
    $atfinish;
    #10 a = 6;
    #10 bit = 1;
    #10 $sync;
    #10 bit = 1'bx;
    #10 $finish;
  end
endmodule

module sub (p);
  input [7:0] p;
  initial #2 $names(p);
endmodule
