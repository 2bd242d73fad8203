// Shift counts wider than 32 bits (a 1 above bit 31 shifts everything out,
// an x makes the result x) and sized decimal numbers wider than 64 bits.
module wide_shift_counts_and_decimals;
  reg [7:0] r; reg [39:0] s; reg [95:0] w;
  initial begin
    r = 8'h81;
    s = 40'h100000000; $display("%b %b", r << s, r >> s);
    s = 40'h2; $display("%b %b", r << s, r >> s);
    s = 40'h0080000000; $display("%b", r << s);
    s = 40'hx000000001; $display("%b", r << s);
    $display("%b", 8'h81 << 33'h1_0000_0001);
    w = 96'd10;
    $display("%0d %h", w, 96'd79228162514264337593543950335);
    w = 96'd12345678901234567890123456789;
    $display("%0d %h", w, w);
    $display("%h", 70'd1180591620717411303423);
  end
endmodule
