// Parameters and the constants made from them: reals, overrides through
// instances and defparam, ranges, part-selects and replications of
// parameters.
module leaf;
  parameter W = 2;
  parameter D = W * 2;
  parameter R = 0.5;
  reg [W-1:0] r;
  reg [D:1] mem [0:(1 << W) - 1];
  initial begin
    r = {W{1'b1}};
    #1 $display("%m W=%0d D=%0d R=%f r=%b last=%0d", W, D, R * W, r, (1 << W) - 1);
  end
endmodule

module mid;
  parameter K = 3;
  leaf #(K + 1) a();
  leaf #(K * 2, K, 1.25) b();
endmodule

module parameter_constants;
  parameter T = 5;
  parameter [7:0] B = 8'hA5;
  parameter S = "ab";
  parameter C = {2{B[3:0]}};
  parameter H = (T > 4) ? T - 1 : T + 1;
  parameter real_half = 2.5;
  mid m1();
  mid #(T) m2();
  defparam m1.a.W = T + 2;
  defparam m2.b.D = 1 + T;
  reg [H:0] v;
  initial begin
    v = 0;
    v[H] = 1'b1;
    $display("%h %h %h %0d %b %f %0d", B, S, C, H, v, real_half, real_half * 2);
    $display("%b %b", B[7:4], C[0]);
  end
endmodule
