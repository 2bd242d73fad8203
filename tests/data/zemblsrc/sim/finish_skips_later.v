`timescale 1ns / 1ns
module top;
  initial begin
    #5 $display("before");
    $finish;
    $display("never");
  end
  initial #10 $display("never either");
endmodule
