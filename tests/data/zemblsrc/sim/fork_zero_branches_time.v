`timescale 1ns / 1ns
module top;
  initial begin
    fork
      $display("x at %0d", $time);
      #0 $display("y at %0d", $time);
    join
    #1 $display("joined at %0d", $time);
  end
endmodule
