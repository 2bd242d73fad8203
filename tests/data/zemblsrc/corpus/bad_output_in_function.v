module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  function f;
    input x;
    output y;
    f = x;
  endfunction
endmodule
