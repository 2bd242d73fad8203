`timescale 1ns / 100ps
// A self-checking test bench: vectors from $readmemb, a registered adder
// under test, !== against the expected values, a mismatch count and a
// closing verdict.
module adder(clk, a, b, cin, sum, cout);
  input clk;
  input [7:0] a, b;
  input cin;
  output [7:0] sum;
  output cout;
  reg [7:0] sum;
  reg cout;
  always @(posedge clk) {cout, sum} <= a + b + cin;
endmodule

module tb;
  reg clk;
  reg [16:0] vin [0:7];
  reg [8:0] vout [0:7];
  reg [7:0] a, b;
  reg cin;
  wire [7:0] sum;
  wire cout;
  integer i, errors;
  adder dut(clk, a, b, cin, sum, cout);
  always #5 clk = ~clk;
  initial begin
    clk = 0; errors = 0;
    for (i = 0; i < 8; i = i + 1) begin vin[i] = 17'bx; vout[i] = 9'bx; end
    $readmemb("tb_vectors.vec", vin, 0, 4);
    for (i = 0; i < 5; i = i + 1) vout[i] = 0;
    for (i = 0; i < 5; i = i + 1) begin
      {a, b, cin} = vin[i];
      @(posedge clk) #1;
      vout[i] = {cout, sum};
      if ({cout, sum} !== a + b + cin) begin
        errors = errors + 1;
        $display("%t: MISMATCH %h + %h + %b = %b_%h", $realtime, a, b, cin, cout, sum);
      end else
        $write("%t: ok %d+%d+%d=%d\n", $realtime, a, b, cin, {cout, sum});
    end
    {a, b, cin} = vin[6];
    @(posedge clk) #1 $display("x in gives %b %b", cout, sum);
    if (errors == 0) $display("PASSED"); else $display("FAILED: %0d errors", errors);
    $finish;
  end
endmodule
