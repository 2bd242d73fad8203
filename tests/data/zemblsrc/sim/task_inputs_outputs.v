`timescale 1ns / 1ns
module top;
  reg [7:0] s, d;
  task addsub;
    input [7:0] a, b;
    output [7:0] sum, diff;
    begin
      sum = a + b;
      diff = a - b;
    end
  endtask
  initial begin
    addsub(8'd20, 8'd7, s, d);
    $display("s=%0d d=%0d", s, d);
  end
endmodule
