`timescale 1ns / 1ns
// Each case makes a non-blocking assignment and reads its target from
// other processes at the same time: before the update (#0, a #d wait of
// the same length, a later #d wait ending at the same time) and after it
// ($strobe, $monitor, the next time).
module top;
  reg [7:0] z, d, e, f, g;
  initial begin
    z = 0; d = 0; e = 0; f = 0; g = 0;
    // zero delay, then #0 and #0 #0
    #10 z <= 1;
    $display("%0t z now %0d", $time, z);
    #0 $display("%0t z #0 %0d", $time, z);
    #0 #0 $display("%0t z #0 #0 %0d", $time, z);
    $strobe("%0t z strobe %0d", $time, z);
    // the same variable twice in one step: the later one wins
    #10 z <= 2; z <= 3;
    #0 $display("%0t z #0 %0d", $time, z);
    #1 $display("%0t z next %0d", $time, z);
  end
  // a delayed assignment beside a wait of the same length made after it
  initial begin
    #100 d <= #5 7;
    #5 $display("%0t d after #5 %0d", $time, d);
    #0 $display("%0t d #0 %0d", $time, d);
    $strobe("%0t d strobe %0d", $time, d);
  end
  // ... and beside a wait made before it that ends at the same time
  initial #105 $display("%0t d earlier wait %0d", $time, d);
  // a delayed assignment made at 200 and a zero-delay one made at 205 to
  // one variable: the older one is applied first, the newer one wins
  initial begin
    #200 e <= #5 1;
    #5 e <= 2;
    #0 $display("%0t e #0 %0d", $time, e);
    #1 $display("%0t e next %0d", $time, e);
  end
  // delayed assignments of different lengths made in one step, applied in
  // time order; one of #0 waits until the step's other events are done
  initial begin
    #300 f <= #3 3; f <= #1 1; f <= #2 2; g <= #0 9;
    $display("%0t g now %0d", $time, g);
    #0 $display("%0t g #0 %0d", $time, g);
    #1 $display("%0t f %0d", $time, f);
    #1 $display("%0t f %0d", $time, f);
    #1 $display("%0t f %0d", $time, f);
    #1 $display("%0t f %0d", $time, f);
  end
  initial #250 $monitor("%0t monitor f=%0d g=%0d", $time, f, g);
endmodule
