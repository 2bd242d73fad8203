`timescale 1ns / 1ns
module top;
  reg [3:0] v;
  initial begin
    v = 4'b1x10;
    casex (v)
      4'b0xxx: $display("0xxx");
      4'b1x0x: $display("1x0x");
      4'b11xx: $display("11xx for 1x10");
      default: $display("default");
    endcase
    v = 4'b0011;
    casex (v)
      4'bxx11: $display("xx11");
      default: $display("default");
    endcase
  end
endmodule
