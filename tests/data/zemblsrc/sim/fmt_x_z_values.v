`timescale 1ns / 1ns
module top;
  reg [7:0] x, z, m;
  initial begin
    x = 8'bxxxxxxxx;
    z = 8'bzzzzzzzz;
    m = 8'b01xz01xz;
    $display("%b %b %b", x, z, m);
    $display("%h %h %h", x, z, m);
    $display("%o %o", x, z);
  end
endmodule
