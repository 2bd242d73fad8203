`timescale 1ns / 1ns
module top;
  reg [3:0] a, b;
  initial begin
    a = 4'd3; b = 4'd4;
    case (a + b)
      a * 2: $display("a*2");
      b + 3: $display("b+3");
      default: $display("none");
    endcase
  end
endmodule
