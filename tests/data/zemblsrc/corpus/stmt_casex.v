module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter D = 4;
  initial begin
    casex (r)
      8'bxxxx0001: a = 1;
      default a = 0;
    endcase
  end
endmodule
