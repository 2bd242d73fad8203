// A shift count is a number of places whatever its kind: an integer or a
// 32-bit register holding a "negative" value shifts everything out.
module top;
  integer i;
  reg [15:0] r;
  reg [31:0] u;
  reg [69:0] w;
  wire [69:0] s = w >> i;
  initial begin
    r = 16'h00f0; i = -2; u = -2; w = 70'h3_0000_0000_0000_00f0;
    $display("%h %h %h %h", r >> i, r << i, r >> u, r << u);
    $display("%h %h", w >> i, w << i);
    i = -39; $display("%h %h", w >> i, (r | w) >> i);
    #1 $display("%h", s);
    i = 4;
    #1 $display("%h %h %h", s, r << i, r >> (i - 5));
  end
endmodule
