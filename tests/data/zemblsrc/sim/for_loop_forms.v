`timescale 1ns / 1ns
module top;
  integer i, j;
  reg [7:0] m;
  initial begin
    for (i = 0; i < 3; i = i + 1)
      for (j = 0; j < 2; j = j + 1)
        $write("%0d%0d ", i, j);
    $display("");
    for (i = 10; i > 0; i = i - 3) $write("%0d ", i);
    $display("");
    for (m = 8'd250; m != 8'd4; m = m + 2) begin end
    $display("m=%0d", m);
  end
endmodule
