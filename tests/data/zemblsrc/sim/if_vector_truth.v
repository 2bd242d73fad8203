`timescale 1ns / 1ns
module top;
  reg [3:0] v;
  initial begin
    v = 4'b0000; if (v) $display("0000 true"); else $display("0000 false");
    v = 4'b0100; if (v) $display("0100 true"); else $display("0100 false");
    v = 4'b0x00; if (v) $display("0x00 true"); else $display("0x00 false");
    v = 4'b1x00; if (v) $display("1x00 true"); else $display("1x00 false");
  end
endmodule
