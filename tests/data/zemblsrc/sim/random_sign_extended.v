// $random and $rtoi are signed integers: assigned to a wider register
// their sign fills the bits above 32; in an unsigned operation it does not.
module top;
  integer s;
  reg [39:0] b;
  initial begin
    s = 1;
    b = $random(s); $display("%h", b);
    s = 1; b = $random(s) + 0; $display("%h", b);
    s = 1; b = 40'h0 + $random(s); $display("%h", b);
    b = $rtoi(-2.5); $display("%h", b);
    s = 1; $display("%h", {8'h0, 40'h0 | $random(s)});
  end
endmodule
