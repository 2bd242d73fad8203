`timescale 1ns / 1ns
module top;
  initial begin
    fork
      #3 $display("p1 a");
      #6 $display("p1 b");
    join
    $display("p1 joined %0d", $time);
  end
  initial begin
    #1;
    fork
      #1 $display("p2 a");
      #7 $display("p2 b");
    join
    $display("p2 joined %0d", $time);
  end
endmodule
