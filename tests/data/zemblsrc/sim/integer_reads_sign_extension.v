// A word of an integer array, an integer function's result and $random
// read in an expression wider than 32 bits are extended by their sign
// when every operator above them is signed, as an integer variable is,
// and by zeros when one is not.
module top;
  integer mem [0:3];
  integer i, seed;
  reg [63:0] r;
  reg [39:0] q;
  wire [63:0] w = mem[1];
  function integer less;
    input [31:0] a;
    less = a - 1;
  endfunction
  initial begin
    mem[1] = -5; i = 3; seed = 1;
    r = mem[1]; $display("%h", r);
    r = mem[1] + i; $display("%h", r);
    r = mem[1] / 2; $display("%h", r);
    r = mem[1] + 8'd0; $display("%h", r);
    q = mem[1]; $display("%h", q);
    r = less(0); $display("%h", r);
    r = -less(0); $display("%h", r);
    r = less(0) * less(0); $display("%h", r);
    r = less(0) + 1'b0; $display("%h", r);
    r = i ? less(0) : mem[1]; $display("%h", r);
    r = $random(seed); $display("%h", r);
    r = $random(seed); $display("%h", r);
    r = $random(seed) % 10; $display("%h", r);
    #1 $display("%h", w);
  end
endmodule
