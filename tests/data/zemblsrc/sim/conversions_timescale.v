// $itor and $rtoi (toward zero), reals rounded to integers (a half away
// from zero), realtime variables, and $printtimescale of this module, of an
// instance and of a module without a time scale before the first one.
module leaf_without_scale;
  initial $printtimescale;
endmodule
`timescale 1ns/10ps
module conversions_timescale;
  real r; integer i; realtime rt; reg [7:0] b;
  leaf_without_scale l();
  initial begin
    r = $itor(7); i = $rtoi(3.9);
    $display("%f %0d %0d %0d", r, i, $rtoi(-3.9), $rtoi(2.5e9));
    i = -1.5; $display("%0d", i);
    i = -2.5; $display("%0d", i);
    i = 2.5; $display("%0d", i);
    i = -0.4; $display("%0d", i);
    b = -1.5; $display("%0d", b);
    #1.5 rt = $realtime;
    $display("rt=%f %0t", rt, $realtime);
    $printtimescale;
    $printtimescale(l);
    $printtimescale(conversions_timescale.l);
  end
endmodule
