module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  task sw;
    inout [7:0] x, y;
    reg [7:0] tmp;
    begin tmp = x; x = y; y = tmp; end
  endtask
  initial sw(r, s);
endmodule
