`timescale 1ns / 1ns
module top;
  reg [7:0] a, b;
  initial begin
    a = 8'd200; b = 8'd100;
    $display("%0d", a + b);
    $display("%0d", {1'b0, a} + b);
    $display("%b", a[7:4]);
    $display("%h", {a, b});
    $display("%0d", a > b);
  end
endmodule
