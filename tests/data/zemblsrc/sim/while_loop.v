`timescale 1ns / 1ns
module top;
  integer i, s;
  initial begin
    i = 0; s = 0;
    while (i < 10) begin
      s = s + i;
      i = i + 1;
    end
    $display("s=%0d i=%0d", s, i);
    while (1'bx) $display("never");
    $display("x ends while");
  end
endmodule
