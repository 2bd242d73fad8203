module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  task tk;
    a = 1;
  endtask
  function f;
    input x;
    begin tk; f = x; end
  endfunction
endmodule
