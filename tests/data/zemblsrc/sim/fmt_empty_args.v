`timescale 1ns / 1ns
module top;
  initial begin
    $display();
    $display("");
    $display("x");
  end
endmodule
