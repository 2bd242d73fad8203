`timescale 1ns / 1ns
module top;
  integer i;
  initial begin
    for (i = 0; i < 8; i = i + 1) begin : body
      if (i % 3 == 0) disable body;
      $write("%0d ", i);
    end
    $display("");
  end
endmodule
