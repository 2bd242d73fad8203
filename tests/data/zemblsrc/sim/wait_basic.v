`timescale 1ns / 1ns
module top;
  reg ready;
  initial begin
    ready = 0;
    #5 ready = 1;
  end
  initial begin
    wait (ready) $display("ready at %0d", $time);
  end
endmodule
