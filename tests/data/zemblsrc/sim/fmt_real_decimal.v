// A real printed in decimal: the integer it rounds to, of any size; a
// negative value that rounds to zero keeps its sign, negative zero does
// not; infinities and NaN print by name, in the field's width.
module fmt_real_decimal;
  real r, z;
  initial begin
    z = 0.0;
    r = -0.4; $display("[%0d] [%d] [%5d]", r, r, r);
    r = $bitstoreal(64'h8000000000000000); $display("[%0d] [%d]", r, r);
    r = -1e-300; $display("[%0d]", r);
    r = 1/z; $display("[%0d] [%d] [%5d]", r, r, r);
    r = -1/z; $display("[%0d] [%d] [%5d]", r, r, r);
    r = z/z; $display("[%0d] [%d] [%5d]", r, r, r);
    r = 1e30; $display("[%0d] [%d]", r, r);
    r = -0.6; $display("[%0d] [%d]", r, r);
    r = -0.5; $display("[%0d] [%d]", r, r);
    r = 2.5; $display("[%0d] [%d]", r, r);
    r = 123456789012.5; $display("[%0d] [%d] [%20d]", r, r, r);
    $display("[%0d] [%d]", 1/0.0, -0.4);
  end
endmodule
