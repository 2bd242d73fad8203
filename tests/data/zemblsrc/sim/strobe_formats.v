`timescale 1ns / 1ns
module top;
  reg [7:0] v;
  initial begin
    v = 8'h5a;
    $strobe("%d", v);
    $strobeb(v);
    $strobeh(v);
    $strobeo(v);
    #1 v = 8'h00;
  end
endmodule
