// Gates and port connections on constant bits of vectors (descending,
// ascending and offset ranges, selects outside the range), and delays
// chosen by the value driven, with parameters set per instance.
`timescale 1ns / 100ps
module cell(y, a, b);
  parameter D = 1;
  output y;
  input a, b;
  and #(D) g(y, a, b);
endmodule

module top;
  reg [7:0] d;
  reg [0:3] u;
  reg [11:8] w;
  reg en, s;
  wire [7:0] y;
  wire [0:3] z;
  wire t0, t1, t2, t3, c0, c1, p;
  and g0(y[0], d[0], d[7]);
  or g1(y[7], u[0], u[3]);
  xor g2(y[3], w[8], w[11]);
  not g4(z[0], d[9]);
  nand g5(z[3], w[7], d[2]);
  bufif1 #(1, 2, 3) g6(t0, s, en);
  notif0 #(4, 5) g7(t1, s, en);
  cell #(2) k0(c0, d[4], u[1]);
  cell #(6) k1(c1, w[10], d[5]);
  assign t2 = d[3];
  assign t3 = u[9];
  assign p = t2 ^ t3;
  initial begin
    d = 8'h00; u = 4'h0; w = 4'h0; en = 0; s = 0;
    #10 d = 8'h81; u = 4'b1001; w = 4'b1001; en = 1; s = 1;
    #10 d = 8'h7e; u = 4'b0110; en = 0;
    #10 d = 8'hzz; w = 4'bx01z; en = 1'bx; s = 0;
    #10 d = 8'hff; u = 4'hf; w = 4'hf; en = 1; s = 1'bz;
    #10 s = 0;
    #10 en = 1'bz;
  end
  integer n;
  // Halfway between the changes, when every net has settled.
  initial begin
    #0.5;
    for (n = 0; n < 70; n = n + 1) begin
      $display("= %d %b %b %b%b%b%b %b%b %b", n, y, z, t0, t1, t2, t3, c0, c1, p);
      #1;
    end
  end
endmodule
