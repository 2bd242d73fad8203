`timescale 1ns / 1ns
module top;
  event never_e;
  initial begin
    begin : w
      @(never_e) $display("never");
    end
    $display("left w at %0d", $time);
  end
  initial #6 disable w;
endmodule
