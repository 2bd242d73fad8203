// A 4-bit counter with a synchronous load and a registered output.
module counter(clk, load, din, q);
  input clk, load;
  input [3:0] din;
  output [3:0] q;
  reg [3:0] q;
  always @(posedge clk)
    if (load) q <= din;
    else q <= q + 1;
endmodule
