`timescale 1ns / 1ns
module top;
  task slow;
    begin
      #20 $display("slow finished at %0d", $time);
    end
  endtask
  initial begin
    slow;
    $display("first caller back at %0d", $time);
  end
  initial begin
    #1 slow;
    #1 $display("second caller back at %0d", $time);
  end
  initial #5 disable slow;
endmodule
