// Shapes the engine handles on short ways: one-bit copies (scalar and
// constant bit, into scalars and bits, with negative and ascending bounds,
// x and z bits), lone declarations in concatenations, constant bit-selects,
// one-group sums and bitwise operations, scalar edges from x and z, and
// non-blocking assignments of wide values.
module cell(a, y);
  input a;
  output y;
  buf b(y, a);
endmodule

module top;
  reg [3:0] r;
  reg [0:3] asc;
  reg [1:-2] neg;
  reg s;
  integer k;
  reg [299:0] wide;
  reg [299:0] wide_q;
  wire [3:0] w;
  wire [1:-2] wn;
  wire c0, c1, c2, y0;
  wire [7:0] cat;
  assign w[0] = r[1];
  assign w[1] = asc[0];
  assign w[2] = neg[-2];
  assign w[3] = s;
  assign wn[-1] = r[3];
  assign wn[1] = neg[1];
  assign wn[0] = s;
  assign wn[-2] = asc[3];
  assign c0 = w[2];
  assign c1 = wn[-1];
  assign c2 = r[2];
  assign cat = {s, r, c0, c1, c2};
  cell u(w[3], y0);
  always @(posedge s) $display("%0d posedge s", $time);
  always @(negedge s) $display("%0d negedge s", $time);
  always @(posedge c2) $display("%0d posedge c2", $time);
  initial begin
    #1 $display("%0d %b %b %b %b %b %b %b", $time, w, wn, c0, c1, c2, cat, y0);
    r = 4'b1010; asc = 4'b1001; neg = 4'b0110; s = 1'bz;
    #1 $display("%0d %b %b %b %b %b %b %b", $time, w, wn, c0, c1, c2, cat, y0);
    s = 1; r = 4'bx1z0; neg = 4'b1x01;
    #1 $display("%0d %b %b %b %b %b %b %b", $time, w, wn, c0, c1, c2, cat, y0);
    s = 1'bx; r = 4'b0101; asc = 4'b0110;
    #1 $display("%0d %b %b %b %b %b %b %b", $time, w, wn, c0, c1, c2, cat, y0);
    s = 0; neg = 4'b0000;
    #1 $display("%0d %b %b %b %b %b %b %b", $time, w, wn, c0, c1, c2, cat, y0);
    k = 7;
    $display("%b %b %b %h %h", r[1] ^ r[0], {r, k[3:0]} + 8'd3, (r & 4'b0110) | 4'b1000, k - 9, 8'hf0 ^ cat);
    wide = 0;
    wide[299] = 1; wide[0] = 1'bx;
    wide_q <= wide + 1;
    #1 $display("%h", wide_q);
    wide_q <= {wide[298:0], 1'b1};
    #1 $display("%h", wide_q);
    $finish;
  end
endmodule
