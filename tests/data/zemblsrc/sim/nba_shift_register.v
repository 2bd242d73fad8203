`timescale 1ns / 1ns
module top;
  reg clk;
  reg d;
  reg [3:0] q;
  initial begin
    d = 1; q = 0;
    #1 clk = 0;
    repeat (10) begin
      #5 clk = 1;
      #5 clk = 0;
    end
  end
  always @(posedge clk) begin
    q[0] <= d;
    q[1] <= q[0];
    q[2] <= q[1];
    q[3] <= q[2];
    d <= ~d;
  end
  always @(negedge clk) $display("t=%0d q=%b", $time, q);
endmodule
