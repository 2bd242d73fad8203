`timescale 1ns / 1ns
module top;
  reg clk;
  task wait_clocks;
    input [31:0] n;
    integer k;
    begin
      for (k = 0; k < n; k = k + 1) @(posedge clk);
    end
  endtask
  initial begin
    #1 clk = 0;
    forever #5 clk = ~clk;
  end
  initial begin
    wait_clocks(3);
    $display("three clocks at %0d", $time);
    $finish;
  end
endmodule
