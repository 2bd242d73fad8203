`timescale 1ns / 1ns
module top;
  reg [3:0] a, b;
  initial begin
    a = 4'd3; b = 4'd9;
    a <= b;
    b <= a;
    $display("before: a=%d b=%d", a, b);
    #1 $display("after: a=%d b=%d", a, b);
  end
endmodule
