// %s of values holding unknown bits and null characters: an unknown bit
// counts as 0, nulls ahead of the text pad it (dropped by %0s), and a null
// inside or after the text is a blank in its place.
module top;
  reg [7:0] a;
  reg [15:0] b;
  reg [23:0] c;
  initial begin
    a = 8'hxx; $display("[%s]", a);
    a = 8'hzz; $display("[%s]", a);
    a = 8'h4x; $display("[%s]", a);
    a = 8'b0100000x; $display("[%s]", a);
    b = 16'h0041; $display("[%s]", b);
    b = 16'h4100; $display("[%s]", b);
    b = 16'hxx41; $display("[%s][%0s]", b, b);
    c = 24'h41xx42; $display("[%s]", c);
    c = 24'h410042; $display("[%0s][%s][%5s][%1s]", c, c, c, c);
    c = 24'h000000; $display("[%0s][%s][%5s]", c, c, c);
    c = 24'h00x042; $display("[%0s][%s]", c, c);
    c = 24'h4100zz; $display("[%0s][%s]", c, c);
    $monitor("[%s]", b);
    #1 b = 16'h4x00;
    #1 b = 16'hz0z0;
  end
endmodule
