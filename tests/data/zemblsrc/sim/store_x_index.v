// Stores through an unknown or out-of-range index, and a memory word
// written with the value it holds.
module store_x_index;
  reg [7:0] r;
  reg [7:0] mem [0:3];
  reg [3:0] k;
  integer wakes;

  initial wakes = 0;
  always @(mem[1]) wakes = wakes + 1;

  initial begin
    r = 8'h00; mem[0] = 1; mem[1] = 2; mem[2] = 3; mem[3] = 4;
    #1 k = 4'bx;
    r[k] = 1'b1;
    $display("r[xxxx]=1: %b", r);
    k = 4'b00x1;
    r[k] = 1'b1;
    $display("r[00x1]=1: %b", r);
    r = 8'h0f; k = 4'd9;
    r[k] = 1'b0;
    $display("r[9]=0: %b", r);
    k = 4'bx;
    mem[k] = 8'hff;
    #1 $display("mem[x]: %h %h %h %h wakes %0d", mem[0], mem[1], mem[2], mem[3], wakes);
    k = 4'd7;
    mem[k] = 8'hee;
    #1 $display("mem[7]: %h %h %h %h wakes %0d", mem[0], mem[1], mem[2], mem[3], wakes);
    mem[1] = 2;
    #1 $display("mem[1] again: wakes %0d", wakes);
  end
endmodule
