`timescale 1ns / 1ns
module top;
  reg [7:0] mem [0:3];
  integer i;
  initial begin
    i = 1;
    mem[0] = 0; mem[1] = 0; mem[2] = 0; mem[3] = 0;
    mem[i] <= 8'haa;
    i = i + 1;
    #1 $display("%h %h %h %h i=%0d", mem[0], mem[1], mem[2], mem[3], i);
  end
endmodule
