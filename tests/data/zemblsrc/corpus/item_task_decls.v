module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  task tk;
    parameter K = 2;
    reg [K:0] tmp;
    integer n;
    time tt;
    real rr;
    tmp = 0;
  endtask
endmodule
