`timescale 1ns/1ps
`define W 8
`define ADD(a,b) ((a)+(b))
module top;
  reg [`W-1:0] r;
  reg [7:0] mem [0:3];
  wire #(1:2:3) w = r[0];
  initial begin
    #5000000000 r = `ADD(r, 1);
    mem[2][3] = 1'b1;
    $display("%d %h %b", r, mem[2], w);
  end
`ifdef SLOW
  always #1 r = ~r;
`else
  specify
    (w => r[0]) = (1.5, 2);
  endspecify
`endif
endmodule
