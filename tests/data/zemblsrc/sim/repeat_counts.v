`timescale 1ns / 1ns
module top;
  integer n;
  reg [3:0] c;
  initial begin
    n = 0; repeat (5) n = n + 1; $display("5 -> %0d", n);
    n = 0; repeat (0) n = n + 1; $display("0 -> %0d", n);
    n = 0; c = 4'd9; repeat (c) n = n + 1; $display("c -> %0d", n);
    n = 0; repeat (3) repeat (4) n = n + 1; $display("3*4 -> %0d", n);
  end
endmodule
