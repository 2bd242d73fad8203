`timescale 1ns / 1ns
module top;
  reg [3:0] a, b;
  initial begin
    a = 4'd2; b = 4'd12;
    $display("a=", a, " b=", b);
    $display(a, b);
    $display("%0d+%0d=%0d", a, b, a + b);
  end
endmodule
