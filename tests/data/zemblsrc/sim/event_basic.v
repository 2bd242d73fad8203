`timescale 1ns / 1ns
module top;
  event go;
  initial begin
    #3 -> go;
    #3 -> go;
  end
  initial begin
    @(go) $display("first go at %0d", $time);
    @(go) $display("second go at %0d", $time);
  end
endmodule
