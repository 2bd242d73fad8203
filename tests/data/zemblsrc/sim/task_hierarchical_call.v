`timescale 1ns / 1ns
module sub;
  reg [7:0] val;
  task put;
    input [7:0] v;
    val = v;
  endtask
endmodule
module top;
  sub u();
  initial begin
    u.put(8'd99);
    $display("u.val=%0d", u.val);
  end
endmodule
