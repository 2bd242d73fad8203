// Relations of integers, registers, reals and x values, with concatenations
// and selects of an integer, which are unsigned.
module top;
  integer i; reg [7:0] a; reg [3:0] x; real r;
  initial begin
    i = -1; a = 8'hff; x = 4'b1x00; r = -0.5;
    $display("%0d %0d %0d %0d", i == a, i < x, x < 4'd9, i <= i);
    $display("%0d %0d %0d", r < i, i > r, r < a);
    $display("%0d %0d", -1 < 0, -1 < 8'd0);
    $display("%0d %0d", (a + i) < a, (i + i) < 0);
    $display("%0d", i >= -2 && i <= 2);
    $display("%0d %0d", {i} < 0, i[7:0] < 0);
  end
endmodule
