`timescale 1ns / 1ns
module top;
  function real half;
    input [31:0] v;
    half = v / 2.0;
  endfunction
  real r;
  initial begin
    r = half(5);
    $display("%f", r);
    $display("%f", half(3) * 0.5);
  end
endmodule
