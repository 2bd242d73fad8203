// $printtimescale of the calling module, of instances named by
// hierarchical names under different timescales, and of a task scope.
`timescale 1us / 10ns
module slow;
  task t; $printtimescale; endtask
endmodule
`timescale 100ps / 1ps
module fast;
  slow s ();
endmodule
`timescale 1ns / 1ns
module top;
  fast f ();
  initial begin
    $printtimescale;
    $printtimescale(f);
    $printtimescale(f.s);
    $printtimescale(top.f.s);
    f.s.t;
  end
endmodule
