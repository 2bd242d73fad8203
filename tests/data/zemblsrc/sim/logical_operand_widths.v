// The operands of && and || are true or false at their own widths: a bit
// shifted out of a one-bit select, or the carry out of a sum, is gone.
// A relation between integers inside a wider expression is one bit.
module top;
  integer i, j;
  reg [5:0] r;
  reg [3:0] a, b;
  reg [20:0] v;
  reg [59:0] w;
  initial begin
    i = 1; r = 6'b000100; a = 4'hf; b = 4'h1; j = -5; v = 21'h1abcd;
    $display("%0d %0d %0d", (i << 3) && (r[2:2] << 1), (r[2:2] << 1) || 1'b0, (a + b) && i);
    $display("%0d %0d", i && (a + b), (a + b) || (r[2] << 1));
    $display("%b", (29 > j) | {v, i});
    $display("%b", (i < j) | {v, i});
    w = (j < i) + 60'h0; $display("%h", w);
    w = (j < 32'bx) | 60'h0; $display("%h", w);
  end
endmodule
