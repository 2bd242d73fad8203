`timescale 1ns / 1ns
module inner;
  reg [7:0] data;
  initial data = 8'd17;
endmodule
module top;
  inner i1();
  initial begin
    #1 $display("i1.data=%0d", i1.data);
    i1.data = 8'd3;
    $display("i1.data=%0d", i1.data);
  end
endmodule
