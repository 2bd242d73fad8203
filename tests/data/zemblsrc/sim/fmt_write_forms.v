`timescale 1ns / 1ns
module top;
  reg [7:0] a;
  initial begin
    a = 8'h3c;
    $write("w:");
    $write("%h", a);
    $writeb(" b:", a);
    $writeo(" o:", a);
    $writeh(" h:", a);
    $write("\n");
  end
endmodule
