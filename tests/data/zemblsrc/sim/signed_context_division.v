// Integer divisions and remainders inside expressions with an unsigned
// operand elsewhere: the whole context divides bit patterns; alone, or
// converted to real, or beside integers only, they divide signed numbers.
module top;
  integer i, j; reg [7:0] a; reg [31:0] u; real r;
  initial begin
    i = -8; j = 3; a = 2; u = 7;
    $display("%0d %0d %0d", (i / j) * a, -(i / j) + a, (a ? i / j : u));
    $display("%0d %0d", ((i / j) + a) < 0, (i % j) - a);
    $display("%0d %0d", i / j, (i / j) + j);
    $display("%0d", (i >> 1) + a);
    $display("%0d %0d", i * j / a, i / (j + a));
    r = (i / j) + a; $display("%f", r);
    r = i / j; $display("%f", r);
    $display("%0d", {i / j});
    $display("%0d %0d", (i / j) == -2, (i / j) == (u - 9));
    i = i / a; $display("%0d", i);
  end
endmodule
