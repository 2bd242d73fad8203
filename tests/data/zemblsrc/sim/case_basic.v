`timescale 1ns / 1ns
module top;
  reg [1:0] s;
  integer i;
  initial
    for (i = 0; i < 4; i = i + 1) begin
      s = i;
      case (s)
        2'd0: $display("zero");
        2'd1, 2'd2: $display("one or two");
        default: $display("other");
      endcase
    end
endmodule
