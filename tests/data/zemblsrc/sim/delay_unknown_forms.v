// Delays whose value holds x or z, from registers, parameters and
// expressions, in a task, in an intra-assignment delay, in a non-blocking
// assignment and in a gate: each waits no time.
module top;
  reg [7:0] d; reg a, q, nq; integer t0; wire g;
  parameter PX = 8'b0000_00x1;
  buf #(PX) b1 (g, a);
  task wait_for;
    input [7:0] n;
    #n $display("%0t waited for %b", $time, n);
  endtask
  initial begin
    a = 0; d = 8'bx;
    #5 wait_for(d);
    wait_for(8'b1z);
    q = #d 1'b1;
    $display("%0t q=%b", $time, q);
    nq <= #(d + 1) 1'b1;
    #1 $display("%0t nq=%b", $time, nq);
    #(PX) $display("%0t after PX", $time);
    a = 1;
    #1 $display("%0t g=%b", $time, g);
    d = 8'd3;
    #d $display("%0t known", $time);
  end
endmodule
