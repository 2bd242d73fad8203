// Number forms: a size and base apart from the digits, unsized based
// values, underscores, ? digits, upper-case bases, reals
// with exponents, and an escaped name ending the line.
module top;
  reg [63:0] a; reg [7:0] b; real r; reg \end-of-line ;
  initial begin
    a = 48'hFFFF_FFFF_FFFF;
    $display("%h", a);
    b = 8 'h f_f;
    $display("%h %b", b, 8'b1?0?_z1x0);
    b = 8'D255;
    $display("%0d %0d", b, 'd4294967295);
    r = 1.5e-3; $display("%g %g %g", r, 2E2, 3.0e+1);
    $display("%0d %0d", 'o777, 12'hABC);
    \end-of-line
      = 1;
    $display("%b %0d %0d", \end-of-line , -'d5, 'b1010 + 'b1);
  end
endmodule
