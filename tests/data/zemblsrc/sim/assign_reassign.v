`timescale 1ns / 1ns
module top;
  reg [7:0] r, a, b;
  initial begin
    a = 8'd10; b = 8'd20;
    assign r = a;
    #1 $display("r=%0d", r);
    assign r = b;
    #1 $display("r=%0d", r);
    a = 8'd11;
    #1 $display("r=%0d", r);
    deassign r;
  end
endmodule
