`timescale 1ns / 1ns
module top;
  reg [7:0] r;
  task t;
    output [7:0] o;
    begin
      o = 8'd1;
      #5 o = 8'd2;
    end
  endtask
  initial begin
    r = 0;
    t(r);
    $display("%0d r=%0d", $time, r);
  end
  initial #2 $display("%0d r=%0d", $time, r);
endmodule
