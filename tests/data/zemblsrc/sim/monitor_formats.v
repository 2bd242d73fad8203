`timescale 1ns / 1ns
module top;
  reg [7:0] v;
  initial begin
    $monitorh("h:", v);
    v = 8'hab;
    #1 v = 8'hcd;
  end
endmodule
