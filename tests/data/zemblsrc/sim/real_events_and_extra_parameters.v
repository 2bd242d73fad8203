// An event control on a real wakes on each change of its value, and more
// parameter values than the module has parameters are taken in order, the
// rest left out with a warning (as Icarus does).
module takes_one; parameter A = 1; initial #30 $display("A=%0d", A); endmodule
module real_events_and_extra_parameters;
  real r;
  takes_one #(5, 6) u();
  initial begin r = 1.0; #5 r = 2.5; #5 r = 2.5; #5 r = 3.0; end
  initial forever @(r) $display("r=%f t=%0t", r, $time);
  initial #40 $finish;
endmodule
