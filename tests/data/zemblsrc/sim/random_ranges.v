`timescale 1ns / 1ns
// $random as test benches use it: a seed variable, ranges by % N (which
// keep the sign of the signed result), {$random} % N for a value from 0 to
// N-1, and stimulus drawn into vectors narrower and wider than 32 bits.
module top;
  integer seed, i, r, hist0, hist1, hist2, neg;
  reg [3:0] nib;
  reg [47:0] wide;
  reg [7:0] mem [0:3];
  initial begin
    seed = 7; hist0 = 0; hist1 = 0; hist2 = 0; neg = 0;
    for (i = 0; i < 6; i = i + 1) begin
      r = $random(seed) % 10;
      $display("%0d: %0d seed=%0d", i, r, seed);
    end
    for (i = 0; i < 300; i = i + 1) begin
      r = {$random(seed)} % 3;
      if (r == 0) hist0 = hist0 + 1;
      else if (r == 1) hist1 = hist1 + 1;
      else if (r == 2) hist2 = hist2 + 1;
      if ($random(seed) % 4 < 0) neg = neg + 1;
    end
    $display("hist %0d %0d %0d neg %0d", hist0, hist1, hist2, neg);
    nib = $random(seed);
    wide = $random(seed);
    $display("nib=%h wide=%h", nib, wide);
    for (i = 0; i < 4; i = i + 1) mem[i] = $random(seed) % 256;
    $display("mem %h %h %h %h", mem[0], mem[1], mem[2], mem[3]);
    #({$random(seed)} % 20) $display("waited until %0t", $time);
  end
endmodule
