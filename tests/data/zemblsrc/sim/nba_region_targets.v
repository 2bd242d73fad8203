`timescale 1ns / 1ns
// Non-blocking assignments to bits, part-selects, memory words and
// concatenations keep the index they were made with and are applied after
// the step's #0 waits; a register they write drives gates whose nets
// settle in the round of the update.
module top;
  reg [7:0] v;
  reg [3:0] mem [0:3];
  reg [3:0] hi, lo;
  reg a, b;
  integer i;
  wire y, ny;
  and g1 (y, a, b);
  not g2 (ny, y);
  initial begin
    v = 0; hi = 0; lo = 0; a = 0; b = 1;
    for (i = 0; i < 4; i = i + 1) mem[i] = 0;
    #10 i = 2;
    v[i] <= 1; v[7:6] <= 2'b11; mem[i] <= 4'd9; {hi, lo} <= 8'h5a;
    i = 0;
    #0 $display("%0t #0 v=%b mem2=%0d hi=%h lo=%h", $time, v, mem[2], hi, lo);
    $strobe("%0t strobe v=%b mem0=%0d mem2=%0d hi=%h lo=%h", $time, v, mem[0], mem[2], hi, lo);
    // a delayed one to a bit and a memory word beside a wait as long
    #10 i = 1;
    v[i] <= #2 1'b1; mem[i] <= #2 4'd3;
    i = 3;
    #2 $display("%0t wait v=%b mem1=%0d mem3=%0d", $time, v, mem[1], mem[3]);
    #1 $display("%0t next v=%b mem1=%0d mem3=%0d", $time, v, mem[1], mem[3]);
    // the gates' nets follow the register in the same step
    #10 a <= 1;
    #0 $display("%0t #0 a=%b y=%b ny=%b", $time, a, y, ny);
    $strobe("%0t strobe a=%b y=%b ny=%b", $time, a, y, ny);
  end
  always @(y) $display("%0t y=%b a=%b", $time, y, a);
  always @(ny) $display("%0t ny=%b y=%b", $time, ny, y);
endmodule
