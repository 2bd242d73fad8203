`timescale 1ns / 1ns
// A real condition is true when the real is not zero.
module top;
  real r;
  reg [3:0] c;
  integer n;
  initial begin
    r = 0.5; if (r) $display("0.5 true"); else $display("0.5 false");
    r = 0.0; if (r) $display("0.0 true"); else $display("0.0 false");
    r = -2.0; if (r) $display("-2 true"); else $display("-2 false");
    r = 1.0e-300; if (r) $display("tiny true"); else $display("tiny false");
    r = 3.0; c = r ? 4'd1 : 4'd2; $display("%0d", c);
    r = 0.0; c = r ? 4'd1 : 4'd2; $display("%0d", c);
    r = 2.5; n = 0;
    while (r != 0.0) begin r = r - 0.5; n = n + 1; end
    $display("%0d", n);
    r = 0.25;
    if (r > 0.5) $display("above"); else $display("not above");
  end
endmodule
