`timescale 1ns / 1ns
module top;
  integer k;
  initial begin
    for (k = 0; k < 4; k = k + 1) begin
      #(k * 10);
      if ($time > 15) $display("late %0d", $time);
      else $display("early %0d", $time);
    end
  end
endmodule
