`timescale 1ns / 1ns
module top;
  reg [7:0] acc;
  integer k;
  initial begin
    acc = 0;
    for (k = 1; k <= 4; k = k + 1) begin
      acc <= acc + k;
      #1 $display("k=%0d acc=%0d", k, acc);
    end
  end
endmodule
