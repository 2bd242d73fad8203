// A delay line of n clocks, one instance per count.
module delay_line(q, d, clk);
  parameter n = 1;
  output [3:0] q;
  input [3:0] d;
  input clk;
  reg [3:0] q;
  always @(posedge clk) q <= repeat (n) @(posedge clk) d;
endmodule

// repeat (count) @event inside an assignment: the value is taken at
// once and assigned after the count-th event; a non-blocking one lets
// the process go on, and one in flight per clock makes a pipeline.
module t;
  reg clk, d;
  reg [3:0] a, b, pipe, sel, c;
  reg [7:0] bits;
  integer n, k;
  event go;

  initial begin
    clk = 0;
    forever #5 clk = ~clk;
  end

  wire [3:0] q1, q2;
  delay_line one(q1, c, clk);
  delay_line #(2) two(q2, c, clk);
  always @(q2) $display("%0t q1=%0d q2=%0d", $time, q1, q2);

  always @(posedge clk) pipe <= repeat (3) @(posedge clk) c;

  initial begin
    b = 1; n = 2; bits = 0;
    a = repeat (2) @(posedge clk) b + 4'd2;
    $display("%0t blocking a=%0d", $time, a);
    b = 7;
    a = repeat (n) @(negedge clk) b;
    $display("%0t variable count a=%0d", $time, a);
    a = repeat (0) @(posedge clk) 4'd9;
    $display("%0t zero count a=%0d", $time, a);
    k = -1;
    a = repeat (k) @(posedge clk) 4'd3;
    $display("%0t negative count a=%0d", $time, a);
    sel = 2;
    bits[sel] <= repeat (2) @(posedge clk) 1'b1;
    sel = 5;
    a <= repeat (1) @go 4'd11;
    #1 -> go;
    #0 $display("%0t after event a=%0d", $time, a);
    #1 $display("%0t event a=%0d bits=%b", $time, a, bits);
    #30 $display("%0t bits=%b", $time, bits);
    $finish;
  end

  initial c = 0;
  always @(negedge clk) c = c + 1;

  always @(pipe) $display("%0t pipe=%0d c=%0d", $time, pipe, c);
endmodule
