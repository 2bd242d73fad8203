`timescale 1ns / 1ns
module top;
  reg [3:0] v;
  initial begin
    v = 4'b10z1;
    casez (v)
      4'b1001: $display("z in value matches 1001");
      default: $display("default");
    endcase
    v = 4'b10x1;
    casez (v)
      4'b1001: $display("x matched");
      4'b10x1: $display("x matches only x");
      default: $display("default");
    endcase
  end
endmodule
