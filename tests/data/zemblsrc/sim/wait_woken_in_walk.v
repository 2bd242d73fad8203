// Processes waiting on one signal are all woken by its change, also when
// an earlier waiter was woken during the same change through a net that
// follows the signal at once (a net declaration's assignment).
module t;
  reg a, b;
  wire u = a;
  wire w = ~b;
  integer na, nb, nc, nd, ne, nf, n;
  always @(a or u) na = na + 1;
  always @(a) nb = nb + 1;
  always @(posedge a) nc = nc + 1;
  always @(u) nd = nd + 1;
  // Two waits woken through the net, one behind the other.
  always @(b or w) ne = ne + 1;
  always @(w or b) ne = ne + 1;
  always @(negedge b) nf = nf + 1;
  initial begin
    na = 0; nb = 0; nc = 0; nd = 0; ne = 0; nf = 0;
    a = 0; b = 0;
    for (n = 0; n < 12; n = n + 1) begin
      #1 a = ~a;
      #1 b = ~b;
    end
    #1 $display("a or u %0d, a %0d, posedge a %0d, u %0d", na, nb, nc, nd);
    $display("b or w twice %0d, negedge b %0d", ne, nf);
  end
endmodule
