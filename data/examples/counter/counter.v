// A 4-bit synchronous counter with a synchronous reset.
module counter(clk, reset, count);
  input clk, reset;
  output [3:0] count;
  reg [3:0] count;

  always @(posedge clk)
    if (reset)
      count = 0;
    else
      count = count + 1;
endmodule
