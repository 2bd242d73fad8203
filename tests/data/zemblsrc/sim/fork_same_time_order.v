`timescale 1ns / 1ns
module top;
  reg [7:0] a;
  initial begin
    a = 0;
    fork
      #5 a = a + 1;
      #10 a = a + 10;
    join
    $display("a=%0d at %0d", a, $time);
  end
endmodule
