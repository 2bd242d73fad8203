`timescale 1ns / 1ns
module top;
  function parity;
    input [31:0] w;
    integer i;
    begin
      parity = 0;
      for (i = 0; i < 32; i = i + 1) parity = parity ^ w[i];
    end
  endfunction
  initial begin
    $display("%b", parity(32'h0000_0001));
    $display("%b", parity(32'hFFFF_FFFF));
    $display("%b", parity(32'h1234_5678));
  end
endmodule
