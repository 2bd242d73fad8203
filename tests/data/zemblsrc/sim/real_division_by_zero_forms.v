// Real division and modulus by zero inside functions and expressions:
// infinities and not-a-numbers print and compare as the C library gives
// them; integer division by zero stays x.
module top;
  real z, r, inf, ninf; integer i, j;
  function real ratio;
    input a, b;
    real a, b;
    ratio = a / b;
  endfunction
  initial begin
    z = 0.0;
    inf = 1.0 / z;
    ninf = -2.5 / z;
    r = z / z;
    $display("%f %f %g", inf, ninf, ratio(3.0, 0.0));
    $display("%0d %0d %0d", inf > 1.0e308, ninf < 0, r == r);
    $display("%e %g", inf * 0.0, -inf + 1.0);
    i = 7; j = 0;
    $display("%0d %0d %d", i / j, i % j, -i / j);
    $display("%f", ratio(1.0, 4.0) / (ratio(1.0, 4.0) - 0.25));
    $display("%0d", $rtoi(1.0 / 3.0));
  end
endmodule
