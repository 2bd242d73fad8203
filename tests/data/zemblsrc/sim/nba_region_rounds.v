`timescale 1ns / 1ns
// Updates that wake processes start a new round of the time step: the
// woken processes run, their own non-blocking assignments are applied in
// a further round, and $strobe and $monitor see only the last values.
module top;
  reg clk;
  reg [3:0] q, r, s, t;
  reg [7:0] pipe0, pipe1, pipe2;
  initial begin
    clk = 0; q = 0; r = 0; s = 0; t = 0;
    pipe0 = 0; pipe1 = 0; pipe2 = 0;
    $monitor("%0t monitor q=%0d r=%0d s=%0d t=%0d p=%0d,%0d,%0d", $time, q, r, s, t, pipe0, pipe1, pipe2);
    repeat (4) #5 clk = ~clk;
  end
  // a clocked pipeline: each stage takes the value the one before held
  // before the edge
  always @(posedge clk) begin
    pipe0 <= pipe0 + 8'd10;
    pipe1 <= pipe0;
    pipe2 <= pipe1;
    #0 $display("%0t #0 after the edge p=%0d,%0d,%0d", $time, pipe0, pipe1, pipe2);
  end
  always @(posedge clk) q <= q + 1;
  // each link of the chain runs in the round after the one before
  always @(q) begin
    $display("%0t q woke q=%0d r=%0d", $time, q, r);
    r <= q + 1;
  end
  always @(r) begin
    $display("%0t r woke r=%0d s=%0d", $time, r, s);
    s <= r + 1;
    #0 $display("%0t r #0 s=%0d", $time, s);
  end
  always @(s) begin
    t <= s;
    $strobe("%0t strobe q=%0d r=%0d s=%0d t=%0d", $time, q, r, s, t);
  end
endmodule
