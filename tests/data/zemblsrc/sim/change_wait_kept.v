// Waits on plain changes: vectors whose high bits alone change, x and z
// steps, an integer, a wire, a store of the same value, and an
// intra-assignment control; each wait counts how often it woke.
module top;
  reg [39:0] v;
  reg [3:0] n4;
  integer k;
  reg s;
  wire [3:0] w;
  reg [7:0] on_v, on_n4, on_k, on_w, on_any, got;
  assign w = n4 ^ 4'b0101;

  always @(v) on_v = on_v + 1;
  always @(n4) on_n4 = on_n4 + 1;
  always @(k) on_k = on_k + 1;
  always @(w) on_w = on_w + 1;
  always @(s or n4) on_any = on_any + 1;

  initial begin
    on_v = 0; on_n4 = 0; on_k = 0; on_w = 0; on_any = 0;
    #1 v = 40'h0; n4 = 4'b0; k = 0; s = 0;
    #1 v[39] = 1;
    #1 v = v;
    #1 v[38:36] = 3'bxz1;
    #1 n4 = 4'bx01z;
    #1 n4 = 4'bx01z;
    #1 n4 = 4'b1111;
    #1 k = -1;
    #1 k = -1;
    #1 s = 1'bz;
    #1 s = 1'bx;
    #1 s = 1'bx;
    #1 got = @(s or k) n4;
    $display("got=%b", got);
    #1 $display("v=%0d n4=%0d k=%0d w=%0d any=%0d", on_v, on_n4, on_k, on_w, on_any);
    $finish;
  end
  initial #17 k = 5;
endmodule
