`timescale 1ns / 1ns
module top;
  initial begin
    $display("start %0t", $time);
    fork
      #10 $display("a %0t", $time);
      #5 $display("b %0t", $time);
      #15 $display("c %0t", $time);
    join
    $display("joined %0t", $time);
  end
endmodule
