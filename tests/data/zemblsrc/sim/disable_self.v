`timescale 1ns / 1ns
module top;
  initial begin
    begin : blk
      $display("in block");
      disable blk;
      $display("never");
    end
    $display("after block");
  end
endmodule
