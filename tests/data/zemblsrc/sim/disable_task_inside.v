`timescale 1ns / 1ns
module top;
  reg [7:0] r;
  task t;
    output [7:0] o;
    begin
      o = 8'd1;
      disable t;
      o = 8'd2;
    end
  endtask
  initial begin
    r = 8'd0;
    t(r);
    $display("r=%0d", r);
  end
endmodule
