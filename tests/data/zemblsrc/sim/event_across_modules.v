`timescale 1ns / 1ns
// Named events triggered and awaited through hierarchical names: a
// monitor module waits on an event of the test bench, the bench on one
// inside a model, and a task in one module triggers an event in another.
module model(clk);
  input clk;
  event done;
  reg [3:0] count;
  initial count = 0;
  always @(posedge clk) begin
    count = count + 1;
    if (count[1:0] == 0) -> done;
  end
  task kick;
    -> top.go;
  endtask
endmodule

module watcher;
  integer seen;
  initial seen = 0;
  always @(top.go) begin
    seen = seen + 1;
    $display("%0t watcher saw go (%0d) count=%0d", $time, seen, top.m.count);
  end
  always @(top.m.done) #1 $display("%0t watcher saw done the step before", $time);
endmodule

module top;
  reg clk;
  event go;
  model m(clk);
  watcher w();
  initial begin clk = 0; forever #5 clk = ~clk; end
  initial begin
    #1 -> go;
    @(m.done) $display("%0t bench saw done count=%0d", $time, m.count);
    m.kick;
    @(m.done or go) $display("%0t bench woke", $time);
    #1 m.kick;
    #100 $display("seen=%0d", w.seen);
    $finish;
  end
endmodule
