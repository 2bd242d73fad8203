// A shift is signed when the value it shifts is, whatever its count: an
// integer shifted by a register prints, compares and widens as an integer.
module top;
  integer i;
  reg [3:0] s;
  reg [63:0] w;
  initial begin
    i = -8; s = 1;
    w = i >> s; $display("%h", w);
    w = i << s; $display("%h", w);
    w = i >> 1; $display("%h", w);
    $display("%0d %0d", (i >> s) < 0, (i << s) < 0);
    i = 99;
    $display("[%d] [%d] [%d]", i >> s, i << 2, (i & i) >> s);
    w = (i << s) + 64'd0; $display("%h", w);
  end
endmodule
