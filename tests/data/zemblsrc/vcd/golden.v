// A dump that shows every section: the header with nested scopes (two
// instances, a task without variables, a named block), the $dumpvars
// section at time 0, changes, $dumpoff, $dumpon and $dumpall.
`timescale 1ns/1ns
module cell(clk, d, q);
  input clk;
  input [3:0] d;
  output [3:0] q;
  reg [3:0] q;
  task nop;
    begin
    end
  endtask
  always @(posedge clk) q = d;
endmodule

module top;
  reg clk, z1;
  reg [7:0] v;
  integer n;
  wire [3:0] q0, q1;
  cell u1(clk, v[3:0], q0);
  cell u2(clk, v[7:4], q1);
  initial begin
    $dumpfile("golden.vcd");
    $dumpvars(0, top);
    clk = 0; z1 = 1'bz; v = 5; n = 0;
    #10 v = 8'h3c; n = n + 1;
    #5 clk = 1;
    #5 clk = 0; z1 = 0;
    #5 $dumpoff;
    #5 v = 8'hff;
    #5 $dumpon;
    #5 z1 = 1; $dumpall;
    #5 $finish;
  end
  always begin : ticker
    reg [1:0] phase;
    #15 phase = 2'b1x;
    #15 phase = 2'b01;
  end
endmodule
