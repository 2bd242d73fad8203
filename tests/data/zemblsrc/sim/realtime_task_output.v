// realtime variables kept by a task, compared and printed in several
// time units; a realtime array index and arithmetic with negatives.
`timescale 1ns / 10ps
module top;
  realtime stamp, gap;
  realtime r1, r2;
  time t;
  task mark;
    output at;
    realtime at;
    begin
      at = $realtime;
    end
  endtask
  initial begin
    #1.25 mark(stamp);
    #2.5 mark(r1);
    gap = r1 - stamp;
    r2 = -gap * 3;
    t = r1;
    $display("%0.3f %0.3f %0.3f %f %0d", stamp, r1, gap, r2, t);
    $display("%t %g %e", $realtime, gap, r2);
    if (gap > 2.4 && gap < 2.6) $display("gap ok");
    $timeformat(-12, 1, " ps", 12);
    $display("[%t]", $realtime);
  end
endmodule
