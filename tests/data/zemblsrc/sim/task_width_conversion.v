`timescale 1ns / 1ns
module top;
  reg [3:0] narrow;
  reg [15:0] big;
  task copy;
    input [7:0] i;
    output [7:0] o;
    o = i;
  endtask
  initial begin
    copy(16'hABCD, narrow);
    copy(4'h9, big);
    $display("narrow=%h big=%h", narrow, big);
  end
endmodule
