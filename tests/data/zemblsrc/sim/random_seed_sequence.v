// $random with and without a seed variable: the values and the seeds as
// Icarus draws them, signed.
module random_seed_sequence;
  integer seed, i;
  reg [7:0] r;
  initial begin
    seed = 5;
    for (i = 0; i < 5; i = i + 1) $display("%0d", $random(seed));
    seed = 0;
    $display("%0d %0d", $random(seed), seed);
    $display("%0d", $random);
    $display("%0d", $random);
    seed = 99;
    for (i = 0; i < 4; i = i + 1) begin
      r = $random(seed);
      $display("%0d %0d %0d", $random(seed) % 10, r, seed);
    end
  end
endmodule
