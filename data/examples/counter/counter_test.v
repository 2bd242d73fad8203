// A hand-written test bench of the counter: a 10 ns clock, reset for the
// first 15 ns, and a line in the log for every count.  Export Test Bench
// writes its own bench, counter_tb.v, from the template tbench.v and the
// diagram.
`timescale 1ns / 1ns
module counter_test;
  reg clk, reset;
  wire [3:0] count;

  counter dut(clk, reset, count);

  initial begin
    clk = 0;
    reset = 1;
    #15 reset = 0;
    #200 $display("final count = %d", count);
    $finish;
  end

  always #5 clk = ~clk;

  always @(count)
    $display("%t: count = %d", $time, count);
endmodule
