`timescale 1ns / 1ns
module top;
  reg [7:0] mem [0:15];
  integer i;
  initial begin
    for (i = 0; i < 16; i = i + 1) mem[i] = i * i;
    for (i = 0; i < 16; i = i + 4) $display("mem[%0d]=%0d", i, mem[i]);
    $display("out of range: %h", mem[20]);
  end
endmodule
