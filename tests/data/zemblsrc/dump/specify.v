// Specify blocks: specparams, full and parallel paths, edge-sensitive,
// state-dependent and polarized paths, and every timing check.
module dff(q, qb, clk, d, en, rst);
  output q, qb;
  input clk, d, en, rst;
  reg notifier;
  specify
    specparam tRise = 2, tFall = 3, tSU = 1:2:3;
    (clk => q) = (tRise, tFall);
    (clk, d *> q, qb) = 1;
    (posedge clk => (q +: d)) = (1, 2, 3);
    if (en) (d => q) = 4;
    (rst -=> qb) = (1, 2, 3, 4, 5, 6);
    $setup(d, posedge clk, 10);
    $hold(posedge clk, d &&& en, 5, notifier);
    $setuphold(posedge clk, d, 1, 2, notifier);
    $width(negedge clk, 20);
    $width(posedge clk, 20, 1, notifier);
    $period(edge [01, x0] clk, 50);
    $skew(posedge clk, negedge rst, 3);
    $recovery(posedge rst, clk &&& (en == 1'b1), 4);
    $nochange(posedge clk, d, 0, 0);
  endspecify
endmodule
