// A relation between vectors wider than 32 bits is unknown when any bit of
// either operand is x or z, also below the bits where the two differ.
module top;
  reg [69:0] a;
  reg [39:0] b;
  reg [30:0] c;
  wire lt = a < {b, 30'd0};
  initial begin
    a = 70'h3f_0000_0000_xxxx_xxxx;
    b = 40'h01_0000_0000;
    $display("%b %b %b %b", a < 108'h1, a > 108'h1, a <= 108'h1, a >= 108'h1);
    $display("%b %b", 40'h00_xxxx_xxxx < b, 40'h01_zzzz_zzzz > 40'h02_0000_0000);
    $display("%b %b", b < 40'h1x_0000_0000, b >= 40'h00_0000_000z);
    c = 31'b1001010110z101100110100x110z000;
    $display("%b", ({a} ~^ c) < {9{12'h9d0}});
    #1 $display("%b", lt);
    a = 70'h3f_0000_0000_0000_0000;
    #1 $display("%b %b %b", lt, a > 108'h1, b < 40'h02_0000_0000);
  end
endmodule
