`timescale 1ns / 1ns
module top;
  integer i;
  initial begin
    for (i = 0; i < 5; i = i + 1) begin
      #0 $display("step %0d at %0d", i, $time);
    end
  end
endmodule
