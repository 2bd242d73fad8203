`timescale 1ns / 1ns
module top;
  reg [3:0] c;
  initial begin
    c = 0;
    repeat (6) #1 c = c + 1;
  end
  initial begin
    wait (c == 4) $display("c is 4 at %0d", $time);
  end
endmodule
