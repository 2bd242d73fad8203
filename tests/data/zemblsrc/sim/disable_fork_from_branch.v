`timescale 1ns / 1ns
module top;
  initial begin
    fork : f
      #1 $display("branch 1 at %0d", $time);
      #3 disable f;
      #5 $display("branch 3 never");
    join
    $display("after fork at %0d", $time);
  end
endmodule
