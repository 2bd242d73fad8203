// An integer in an expression wider than 32 bits is extended by its sign
// when every operand of the expression is signed, and by zeros when one is not.
module top;
  reg [63:0] r;
  reg [32:0] q;
  integer i;
  wire [32:0] w = i;
  initial begin
    i = -2;
    r = i; $display("%h", r);
    q = i; $display("%h", q);
    r = -i; $display("%h", r);
    r = i * 2; $display("%h", r);
    r = i + 1'b0; $display("%h", r);
    r = 40'd0 + i; $display("%h", r);
    r = -1; $display("%h", r);
    #1 $display("%h", w);
  end
endmodule
