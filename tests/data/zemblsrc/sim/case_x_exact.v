`timescale 1ns / 1ns
module top;
  reg [1:0] s;
  initial begin
    s = 2'b1x;
    case (s)
      2'b10: $display("10");
      2'b11: $display("11");
      2'b1x: $display("1x exact");
      default: $display("default");
    endcase
    s = 2'bz0;
    case (s)
      2'b00: $display("00");
      2'bx0: $display("x0");
      default: $display("no match for z0");
    endcase
  end
endmodule
