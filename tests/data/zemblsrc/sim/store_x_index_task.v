// Writes through bit and word indexes that are x, z or out of range, from
// a task's output, in a loop and by non-blocking assignment: nothing is
// written. Reads through them give x.
module top;
  reg [7:0] v; reg [3:0] idx; reg [7:0] mem [0:3]; reg [99:0] wide; integer k;
  task set_bit;
    input [3:0] i;
    input b;
    output [7:0] into;
    begin
      into = v;
      into[i] = b;
    end
  endtask
  initial begin
    v = 8'b1010_1010; wide = 0;
    for (k = 0; k < 4; k = k + 1) mem[k] = k;
    idx = 4'bx;
    v[idx] = 1'b0;
    $display("%b", v);
    set_bit(4'bz1, 1'b0, v);
    $display("%b", v);
    set_bit(4'd2, 1'b1, v);
    $display("%b", v);
    mem[idx] = 8'hff;
    mem[2'b1x] <= 8'hee;
    v[idx] <= 1'b1;
    wide[idx] = 1'b1;
    wide[7'bx] = 1'b1;
    #1 $display("%h %h %h %h %b %0d", mem[0], mem[1], mem[2], mem[3], v, wide);
    $display("%b %b %h", v[idx], v[4'd9], mem[idx]);
    v[9] = 1'b0;
    mem[5] = 1;
    $display("%b %h", v, mem[1]);
  end
endmodule
