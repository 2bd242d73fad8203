`timescale 1ns / 1ns
// == and != are decided by a known difference wherever it lies, an x or z
// bit elsewhere notwithstanding.
module top;
  reg [5:0] s;
  reg [63:0] a, b;
  initial begin
    s = {5'b0, 1'bx};
    $display("%b %b", s != 6'b100001, s == 6'b100001);
    $display("%b %b", s != 6'b000001, s == 6'b000000);
    $display("%b %b", 4'b1x01 == 4'b0x01, 4'b1x01 != 4'b1x11);
    a = 64'h0000_0001_0000_0000; b = 64'h0000_0000_0000_0000;
    a[3] = 1'bx;
    $display("%b %b", a == b, a != b);
    a[32] = 1'b0;
    $display("%b %b", a == b, a != b);
    b[63] = 1'bz;
    $display("%b %b", a == b, a != b);
  end
endmodule
