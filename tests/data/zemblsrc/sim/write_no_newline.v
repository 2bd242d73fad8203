`timescale 1ns / 1ns
module top;
  integer i;
  initial begin
    for (i = 0; i < 5; i = i + 1) $write("%0d,", i);
    $write("\n");
    $write("a", "b", "c\n");
  end
endmodule
