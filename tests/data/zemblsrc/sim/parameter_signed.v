// Integer parameters are signed 32-bit integers in expressions, whatever
// value an instance or a defparam gives them; a sized value stays unsigned
// and a real parameter stays real.
module leaf;
  parameter V = 5;
  initial begin
    $display("%m V+1=%0d V*2=%0d V<0=%b V/2=%0d -V=%0d", V + 1, V * 2, V < 0, V / 2, -V);
    $display("%m V=%d", V);
  end
endmodule

module sized;
  parameter W = 4'd3;
  initial $display("%m W+1=%0d W<0=%b W/2=%0d", W + 1, W < 0, W / 2);
endmodule

module top;
  parameter N = -3;
  parameter M = N * 4;
  parameter R = -2.5;
  parameter U = 4'b1101;
  integer i;
  reg [31:0] r;

  leaf byinst();
  leaf #(-7) neg();
  leaf #(-8) over();
  defparam over.V = -9;
  leaf #(4'b1111) unsized();
  sized plain();
  sized #(-4) signedw();

  initial begin
    $display("N+1=%0d N*2=%0d N<0=%b N/2=%0d -N=%0d", N + 1, N * 2, N < 0, N / 2, -N);
    $display("N=%d M=%0d N>>1=%0d N<<1=%0d N%%2=%0d", N, M, N >> 1, N << 1, N % 2);
    $display("N>-4=%b N==-3=%b N<=0=%b", N > -4, N == -3, N <= 0);
    i = N + 1;
    r = N;
    $display("i=%0d r=%0d r=%h", i, r, r);
    $display("R=%f R*2=%f R<0=%b", R, R * 2, R < 0);
    $display("U=%0d U<0=%b U+N=%0d", U, U < 0, U + N);
    $display("cond=%0d", N < 0 ? N : 1);
  end
endmodule
