// Integers divided inside an expression wider than 32 bits: extended by
// their sign, the quotient and the remainder take the whole width.
module top;
  integer i, j;
  reg [63:0] r;
  reg [39:0] q;
  reg [95:0] w;
  initial begin
    i = -2; j = 3;
    r = i / j; $display("%h", r);
    r = i % j; $display("%h", r);
    i = -7; j = 2;
    r = i / j; q = i / j; w = i / j; $display("%h %h %h", r, q, w);
    i = 7; j = -2;
    r = i / j; $display("%h", r);
    r = i % j; $display("%h", r);
    i = -7; j = -2;
    r = i / j; q = i % j; $display("%h %h", r, q);
    i = -2147483647 - 1; j = -1;
    r = i / j; $display("%h", r);
    i = 100; j = 0;
    r = i / j; $display("%h", r);
    i = -100; j = 7;
    r = (i / j) + 1; $display("%h", r);
    r = i / 8'd7; $display("%h", r);
    $display("%0d %0d", i / j, i % j);
  end
endmodule
