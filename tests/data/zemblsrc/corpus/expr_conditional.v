module t;
  parameter W = 4;
  reg a, b, c;
  reg [7:0] r, s, x;
  reg [7:0] m [0:3];
  integer i;
  function [7:0] f;
    input [7:0] p, q;
    f = p ^ q;
  endfunction
  initial x = a ? r : s;
endmodule
