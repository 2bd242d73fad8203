`timescale 1ns / 1ns
module top;
  reg [7:0] a;
  integer d;
  initial begin
    d = 3;
    a = #(d + 2) 8'd77;
    $display("%0d a=%0d", $time, a);
  end
endmodule
