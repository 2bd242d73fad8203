// Part-selects that lie within one group of their declaration, read alone,
// at a larger width and as elements of concatenations (at every shift, on
// ascending, negative and wide bounds, with x and z bits, in the top group
// of a wide vector), next to selects that cross a group; and non-blocking
// assignments whose targets are whole registers, integers and part-selects
// (narrower and wider values, x and z, several to one target in a time
// step, a delayed one), next to bit, memory and concatenation targets.
`timescale 1ns / 1ns
module top;
  reg [7:0] r;
  reg [0:7] asc;
  reg [3:-4] neg;
  reg [39:0] wide;
  reg [31:0] word;
  reg [15:0] h;
  reg [3:0] n;
  reg s1;
  integer i, k;
  reg [7:0] mem [0:3];
  reg [7:0] q, d;
  wire [11:0] cat = {r[6:3], asc[2:5], neg[1:-2]};
  wire [15:0] cat2 = {wide[39:36], wide[35:28], word[31:28]};
  wire [9:0] cat3 = {2{r[0:0], n[3:2], s1, r[7]}};

  initial begin
    r = 8'b1011_0110; asc = 8'b0110_1101; neg = 8'b1x0z_1100; word = 32'hdead_beef;
    wide = 40'h9a_7654_3210; s1 = 1;
    #1 $display("%b %b %b %b", r[6:3], asc[2:5], neg[1:-2], neg[3:0]);
    $display("%b %b %h %h", cat, cat2, word[31:24], word[7:0]);
    $display("%h %h %b", wide[39:32], wide[35:28], r[7:7]);
    $display("%b", cat3);
    // at a larger width: the bits beyond the select read as zeros
    h = r[5:2] + 16'h0f00;
    $display("%h %h %d", h, {4'b0, r[7:4]} + 1, r[3:1] * 3);
    r = 8'bx1z0_10x1;
    #1 $display("%b %b %b", r[6:3], cat, r[2:0]);
    for (i = 0; i < 8; i = i + 1) begin
      r = 8'h5a << i;
      #1 $display("%0d %b %b %b", i, r[i], r[4:1], cat);
    end
  end

  // non-blocking targets
  always @(posedge s1) begin
    q <= 8'h3c;
    q <= q + 8'h01;
    n <= 6'b11_0101;
    k <= -5;
    d[5:2] <= 4'bx01z;
    d[1:0] <= 3'b111;
    d[7] <= 1'b1;
    mem[1] <= 8'h77;
    {n[3], d[6]} <= 2'b01;
    wide[37:30] <= 8'ha5;
  end

  initial begin : nbas
    #40 s1 = 0;
    d = 8'h00; q = 8'h00; n = 0;
    #1 s1 = 1;
    #1 $display("%h %b %0d %b %h %h", q, n, k, d, mem[1], wide);
    q <= #3 8'hc3;
    q <= 8'bx;
    #1 $display("%b", q);
    #3 $display("%h", q);
    for (i = 0; i < 4; i = i + 1) begin
      r <= r + 1;
      r[3:0] <= i;
      #1 $display("%0d %h", i, r);
    end
  end
endmodule
