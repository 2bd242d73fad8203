`timescale 1ns / 1ns
module top;
  reg [69:0] big;
  initial begin
    big = 70'h2_0000_0000_0000_0001;
    case (big)
      8'd1: $display("8-bit one");
      70'h2_0000_0000_0000_0001: $display("wide match");
      default: $display("default");
    endcase
  end
endmodule
