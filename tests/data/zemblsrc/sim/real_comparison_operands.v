// A comparison of reals is a one-bit value inside the operators around it.
module t;
  real a, b, r;
  reg ok;
  reg [3:0] x;
  integer i;
  initial begin
    a = 18.0; b = 10.0; ok = 1; i = 3;
    if (ok && a > b) $display("and: taken");
    if ((a > b) && ok) $display("and, comparison first: taken");
    if (ok && a < b) $display("and: wrong"); else $display("and: not taken");
    if (!ok || a < b) $display("or: wrong"); else $display("or: not taken");
    x = ok && a > b; $display("x = %0d", x);
    x = (a > b) & ok; $display("x = %0d", x);
    x = (a == 18.0) + (i > 2); $display("x = %0d", x);
    x = (i < a) && (b != 10.0); $display("x = %0d", x);
    r = (a > b) + 1.5; $display("r = %f", r);
    r = a > b ? 1.0 : 2.0; $display("r = %f", r);
    r = (i < a) * a; $display("r = %f", r);
  end
endmodule
