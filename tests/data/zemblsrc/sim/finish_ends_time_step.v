// $finish ends its own process at once; the other processes of its time
// step and the continuous assignments still run, then the run ends.
module finish_ends_time_step;
  reg a; wire c; assign c = a;
  initial begin #1 a = 0; #5 a = 1; $display("before finish"); $finish; $display("after finish"); end
  always @(c) $display("c=%b at %0t", c, $time);
  initial #6 $display("same time other process");
  initial #7 $display("later");
endmodule
