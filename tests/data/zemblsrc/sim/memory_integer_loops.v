`timescale 1ns / 1ns
// Integer loop indexes into memories as test benches use them: filling,
// copying between memories of other widths, counting down past 0, indexes
// out of the range and a memory with a descending and offset range.
module top;
  reg [7:0] a [0:15];
  reg [3:0] b [15:0];
  reg [11:0] c [20:27];
  integer i, j, sum;
  initial begin
    for (i = 0; i < 16; i = i + 1) a[i] = i * 17;
    for (i = 15; i >= 0; i = i - 1) b[i] = a[15 - i];
    for (i = 20; i <= 27; i = i + 1) c[i] = {a[i - 20], b[i - 20]};
    sum = 0;
    for (i = 0; i < 16; i = i + 1) sum = sum + a[i] + b[i];
    $display("sum=%0d", sum);
    for (i = 20; i <= 27; i = i + 1) $display("c[%0d]=%h", i, c[i]);
    // reads past the ends give x; writes there change nothing
    i = 16; j = -1;
    $display("a[16]=%h a[-1]=%h c[19]=%h c[28]=%h", a[i], a[j], c[19], c[28]);
    a[i] = 8'hff; a[j] = 8'hee;
    $display("a[0]=%h a[15]=%h", a[0], a[15]);
    // a swap through two indexes and a loop that steps by two
    i = 3; j = 12;
    a[i] = a[i] ^ a[j]; a[j] = a[i] ^ a[j]; a[i] = a[i] ^ a[j];
    $display("a[3]=%h a[12]=%h", a[3], a[12]);
    for (i = 0; i < 16; i = i + 2) a[i] <= a[i + 1];
    #1 for (i = 0; i < 16; i = i + 4) $display("a[%0d..]=%h %h %h %h", i, a[i], a[i + 1], a[i + 2], a[i + 3]);
  end
endmodule
