`timescale 1ns / 1ns
module top;
  event done;
  task worker;
    begin
      #4 -> done;
    end
  endtask
  initial worker;
  initial begin @(done) $display("done at %0d", $time); end
endmodule
