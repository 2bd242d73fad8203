`timescale 1ns / 1ns
module top;
  event e;
  reg [7:0] v, src;
  initial begin
    src = 8'd5;
    v = @(e) src;
    $display("%0d v=%0d", $time, v);
  end
  initial begin
    #3 src = 8'd8;
    #1 -> e;
  end
endmodule
