`timescale 1ns / 1ns
module top;
  reg [7:0] r;
  task delayed_set;
    output [7:0] o;
    input [7:0] val;
    begin
      #4 o = val;
    end
  endtask
  initial begin
    r = 0;
    delayed_set(r, 8'd9);
    $display("%0d r=%0d", $time, r);
  end
  initial #2 $display("%0d r=%0d (during)", $time, r);
endmodule
