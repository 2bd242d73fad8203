`timescale 1ns / 1ns
// Conditions with x or z bits beside a known 1 are true; with only 0 and
// x or z bits they are unknown.
module top;
  reg [3:0] c;
  reg [39:0] wide;
  reg [1:0] v;
  initial begin
    c = 2'b1x ? 4'b0011 : 4'b0101; $display("%b", c);
    c = 2'b0x ? 4'b0011 : 4'b0101; $display("%b", c);
    c = 2'bz1 ? 4'b0011 : 4'b0101; $display("%b", c);
    v = 2'b1x;
    if (v) $display("1x true"); else $display("1x false");
    v = 2'b0x;
    if (v) $display("0x true"); else $display("0x false");
    $display("%b %b %b %b", !v, v && 1'b1, v || 1'b0, !2'b1z);
    wide = 40'h0; wide[3] = 1'bx; wide[35] = 1'b1;
    if (wide) $display("wide true"); else $display("wide false");
    c = wide ? 4'b1100 : 4'b0000; $display("%b", c);
    wide[35] = 1'b0;
    c = wide ? 4'b1100 : 4'b0000; $display("%b", c);
    wide = 40'h0; wide[39] = 1'bx; wide[2] = 1'b1;
    $display("%b %b", !wide, wide && 1'b1);
  end
endmodule
