// A comparison of reals inside an expression that begins with an integer
// compares the reals, not their bits as integers.
module top;
  integer i;
  real x;
  initial begin
    i = 2; x = 12.8;
    $display("%d %d %d", (i - $itor(i)) <= x, (i - 0.0) <= x, ($itor(i) - i) <= x);
    $display("%d %d %d %d", ($itor(i) + 0.0) <= x, (0.0 + $itor(i)) <= x, $itor(i) <= x, x >= (i - $itor(i)));
    $display("%d %d", (i - $itor(i)) < -1.5, i + (-3.5 > $itor(i)));
  end
endmodule
