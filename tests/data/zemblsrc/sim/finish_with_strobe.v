`timescale 1ns / 1ns
module top;
  reg [3:0] a;
  initial begin
    a = 1;
    #1 a = 2;
    $display("a=%0d", a);
    #1 $finish;
  end
endmodule
