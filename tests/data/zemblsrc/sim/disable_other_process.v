`timescale 1ns / 1ns
module top;
  initial begin
    begin : waiter
      #10 $display("not printed");
    end
    $display("waiter left at %0d", $time);
  end
  initial begin
    #4 disable waiter;
    #1 $display("disabler at %0d", $time);
  end
endmodule
