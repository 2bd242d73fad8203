`timescale 1ns / 1ns
// $readmemh and $readmemb with @address lines, comments of both kinds,
// underscores and x and z digits; an address goes back over a word read
// before, and words not in the file keep their value.
module top;
  reg [15:0] h [0:15];
  reg [7:0] b [0:7];
  integer i;
  initial begin
    for (i = 0; i < 16; i = i + 1) h[i] = 16'hdead;
    for (i = 0; i < 8; i = i + 1) b[i] = 8'h00;
    $readmemh("readmem_address_lines.hex", h);
    $readmemb("readmem_address_lines.bin", b);
    for (i = 0; i < 16; i = i + 1) $display("h[%0d] = %h", i, h[i]);
    for (i = 0; i < 8; i = i + 1) $display("b[%0d] = %b", i, b[i]);
  end
endmodule
