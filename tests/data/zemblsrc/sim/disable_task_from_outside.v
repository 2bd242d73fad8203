`timescale 1ns / 1ns
module top;
  task slow;
    begin
      #20 $display("slow finished");
    end
  endtask
  initial begin
    slow;
    $display("slow returned at %0d", $time);
  end
  initial #5 disable slow;
endmodule
