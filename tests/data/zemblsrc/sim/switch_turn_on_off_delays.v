// A tranif's first delay turns it on and its second turns it off, for
// tranif0 as for tranif1: the control's rise or fall does not choose.
module top;
  reg ra, c0, c1;
  wire a, b0, b1;
  assign a = ra;
  tranif0 #(10, 20) t0 (a, b0, c0);
  tranif1 #(10, 20) t1 (a, b1, c1);
  initial begin
    ra = 1; c0 = 1; c1 = 0;
    #50 $display("%0t %b %b", $time, b0, b1);
    c0 = 0; c1 = 1;
    #50 c0 = 1; c1 = 0;
  end
  always @(b0) if ($time > 30) $display("%0t b0=%b", $time, b0);
  always @(b1) if ($time > 30) $display("%0t b1=%b", $time, b1);
endmodule
