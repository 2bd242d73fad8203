`timescale 1ns / 1ns
module top;
  reg [7:0] r, x, y;
  initial begin
    x = 3; y = 4;
    assign r = x * y + 1;
    #1 $display("r=%0d", r);
    r = 8'd0;
    #1 $display("r=%0d", r);
    deassign r;
    r = 8'd1;
    #1 $display("r=%0d", r);
  end
endmodule
