`timescale 1ns / 1ns
// A function called inside its own argument list: every argument is
// evaluated before the formals are written.
module top;
  function [7:0] add;
    input [7:0] a, b;
    add = a + b;
  endfunction
  function [7:0] pick;
    input [7:0] x, y, z;
    pick = x * 100 + y * 10 + z;
  endfunction
  function [7:0] twice;
    input [7:0] v;
    twice = add(v, v);
  endfunction
  initial begin
    $display("%0d", add(1, add(4, 2)));
    $display("%0d", add(add(1, 2), add(3, 4)));
    $display("%0d", pick(1, pick(0, 0, 2), 3));
    $display("%0d", add(5, twice(3)));
  end
endmodule
