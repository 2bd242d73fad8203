`timescale 1ns / 1ns
module top;
  reg [3:0] v;
  initial begin
    v = 0;
    v <= 5;
    #0 $display("after #0 v=%0d", v);
    #0 #0 $display("after #0 #0 v=%0d", v);
    #1 $display("after #1 v=%0d", v);
  end
endmodule
