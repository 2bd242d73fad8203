`timescale 1ns / 1ns
module top;
  reg [3:0] n;
  initial begin
    n = 0;
    repeat (3) #4 n = n + 1;
    $display("n=%0d at %0d", n, $time);
  end
endmodule
