// A difference of an integer and $itor of it compared with a real.
module top;
  integer i;
  real x;
  initial begin
    i = 2; x = 12.8;
    $display("%d %d %d", (i - $itor(i)) <= x, (i - 0.0) <= x, ($itor(i) - i) <= x);
  end
endmodule
