`timescale 1ns / 1ns
module top;
  initial begin
    $display("start %0d", $time);
    fork
      #10 $display("a %0d", $time);
      #5 $display("b %0d", $time);
      #15 $display("c %0d", $time);
    join
    $display("joined %0d", $time);
  end
endmodule
