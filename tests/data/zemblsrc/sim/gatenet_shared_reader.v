// A gate's net read at once by more gates, an always block, a continuous
// assignment and a vector's bit select: each sees every settled change.
module top;
  reg a, b, c;
  reg [3:0] v;
  wire n, m, k, o;
  wire [1:0] w;
  and g1 (n, a, b);
  xor g2 (m, n, c);
  or g3 (k, n, v[2]);
  assign o = n & ~c;
  assign w = {m, k};
  always @(n) $display("%0t always sees n=%b", $time, n);
  always @(w) $strobe("%0t w=%b o=%b", $time, w, o);
  initial begin
    a = 0; b = 0; c = 0; v = 4'b0000;
    #5 a = 1;
    #5 b = 1;
    #5 c = 1;
    #5 v = 4'b0100;
    #5 a = 0;
    #5 v = 4'b1011;
    #5 b = 1'bz;
    #5 a = 1;
    #5 $finish;
  end
endmodule
