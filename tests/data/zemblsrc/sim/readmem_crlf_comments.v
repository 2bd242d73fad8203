// $readmemh of a file written on Windows: carriage returns, tabs, comments
// of both kinds, upper-case digits, addresses and x and z words.
module top;
  reg [7:0] m [0:15]; integer k;
  initial begin
    $readmemh("readmem_crlf_comments.hex", m);
    for (k = 0; k < 16; k = k + 1) $write("%h ", m[k]);
    $display("");
  end
endmodule
