// Field widths of every conversion, zero-filled ones among them, %0t
// unpadded, upper-case exponents, strings printed as they are, and a real
// printed in hexadecimal (Icarus only warns).
`timescale 1ns/1ns
module fmt_field_widths;
  reg [7:0] r; reg [15:0] s; integer i, len; reg [3:0] x;
  initial begin
    r = 8'h5; s = "ab"; i = -3; x = 4'b1x0z; len = 1;
    #7;
    $display("length=%3d|%5d|%0d|%2d|%d", len, len, len, r, r);
    $display("[%5s][%1s][%0s][%s][%3s]", s, s, s, s, 16'h0041);
    $display("[%1h][%3h][%0h][%h][%10h][%05h][%06b]", r, r, r, r, r, r, r);
    $display("[%5d][%1d][%05d][%3d][%010d]", i, i, i, x, x);
    $display("[%5t][%0t][%t][%2t]", $time, $time, $time, $time);
    $display("[%5b][%10o][%3c][%5m]", x, x, "A");
    $display("[%10.3f][%E][%G][%10g][%e][%g]", 1.5, 1e10, 1e-10, 3.0, 1.5, 2.5);
    $display("[%d][%3d][%x][%h]", 1.5, 2.5, 3.5, -1.5);
    $display("%s|", "tab\there \"q\" back\\ end\nnext line");
    $timeformat(-9, 2, " ns", 12);
    $display("[%t][%0t][%15t]", $time, $time, $time);
  end
endmodule
