`timescale 1ns / 1ns
module top;
  integer i;
  initial begin
    begin : loop
      for (i = 0; i < 100; i = i + 1) begin
        if (i == 7) disable loop;
        $write("%0d ", i);
      end
    end
    $display("| i=%0d", i);
  end
endmodule
