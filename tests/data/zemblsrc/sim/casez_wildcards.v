`timescale 1ns / 1ns
module top;
  reg [3:0] v;
  integer i;
  initial
    for (i = 0; i < 16; i = i + 3) begin
      v = i;
      casez (v)
        4'b1??0: $display("%b 1??0", v);
        4'b0?1?: $display("%b 0?1?", v);
        4'bzz01: $display("%b zz01", v);
        default: $display("%b default", v);
      endcase
    end
endmodule
