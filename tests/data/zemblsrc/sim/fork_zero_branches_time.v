`timescale 1ns / 1ns
module top;
  initial begin
    fork
      $display("x at %0t", $time);
      #0 $display("y at %0t", $time);
    join
    #1 $display("joined at %0t", $time);
  end
endmodule
