`timescale 1ns / 1ns
// Disabling a named block takes back the non-blocking assignments it made
// that are still pending, delayed ones and ones of the current step, and
// leaves those of other blocks in the same steps.
module top;
  reg [3:0] a, b, c, d, e;
  initial begin
    a = 0; b = 0; c = 0; d = 0; e = 0;
    begin : blk
      b <= #10 1;
      a <= #10 1;
      c <= #10 1;
      #5 d <= 1; e <= 1;
      disable blk;
    end
    $display("%0t disabled", $time);
  end
  initial #10 begin b <= 2; end
  initial #5 e <= 2;
  initial #20 $display("%0t a=%0d b=%0d c=%0d d=%0d e=%0d", $time, a, b, c, d, e);
endmodule
