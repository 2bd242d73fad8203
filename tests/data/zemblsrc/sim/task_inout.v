`timescale 1ns / 1ns
module top;
  reg [7:0] v;
  task incr;
    inout [7:0] x;
    x = x + 1;
  endtask
  initial begin
    v = 8'd41;
    incr(v);
    incr(v);
    $display("v=%0d", v);
  end
endmodule
