`timescale 1ns / 1ns
module top;
  task show;
    input [3:0] v;
    reg [3:0] twice;
    begin
      twice = v * 2;
      $display("v=%0d twice=%0d", v, twice);
    end
  endtask
  initial begin
    show(4'd3);
    show(4'd6);
  end
endmodule
