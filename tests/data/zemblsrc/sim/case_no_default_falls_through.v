`timescale 1ns / 1ns
module top;
  reg [2:0] s;
  initial begin
    s = 3'd5;
    case (s)
      3'd1: $display("one");
      3'd2: $display("two");
    endcase
    $display("after case");
  end
endmodule
