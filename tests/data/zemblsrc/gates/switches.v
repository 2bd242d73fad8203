// Bidirectional switches between two nets, each net with one driver of its
// own, over every pair of driven values and control values.
`timescale 1ns / 1ns
module top;
  reg ra, rb, ctl;
  wire a1, b1, a2, b2, a3, b3, a4, b4;
  assign a1 = ra;
  assign b1 = rb;
  assign a2 = ra;
  assign b2 = rb;
  assign a3 = ra;
  assign b3 = rb;
  assign a4 = ra;
  assign b4 = 1'bz;
  tran t1(a1, b1);
  tranif1 t2(a2, b2, ctl);
  tranif0 t3(a3, b3, ctl);
  rtranif1 t4(a4, b4, ctl);
  integer i, j, k;
  reg [1:0] v;
  initial begin
    for (k = 0; k < 4; k = k + 1)
      for (i = 0; i < 4; i = i + 1)
        for (j = 0; j < 4; j = j + 1) begin
          v = i; ra = v == 0 ? 1'b0 : v == 1 ? 1'b1 : v == 2 ? 1'bz : 1'bx;
          v = j; rb = v == 0 ? 1'b0 : v == 1 ? 1'b1 : v == 2 ? 1'bz : 1'bx;
          v = k; ctl = v == 0 ? 1'b0 : v == 1 ? 1'b1 : v == 2 ? 1'bz : 1'bx;
          #1 $display("= %b%b%b %b%b %b%b %b%b %b%b", ra, rb, ctl, a1, b1, a2, b2, a3, b3, a4, b4);
        end
  end
endmodule
