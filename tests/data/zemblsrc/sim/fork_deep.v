`timescale 1ns / 1ns
module top;
  initial begin
    fork
      fork
        fork
          #1 $display("level3 at %0d", $time);
          #2 $display("level3b at %0d", $time);
        join
        #3 $display("level2 at %0d", $time);
      join
      #4 $display("level1 at %0d", $time);
    join
    $display("all at %0d", $time);
  end
endmodule
