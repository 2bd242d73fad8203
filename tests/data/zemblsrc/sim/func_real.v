`timescale 1ns / 1ns
module top;
  function real half;
    input real r;
    half = r / 2.0;
  endfunction
  real v;
  initial begin
    v = half(5.0);
    $display("%f", v);
    $display("%f", half(half(3.0)));
  end
endmodule
