module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter D = 4;
  initial begin
    case (r)
      0: a = 0;
      1, 2: a = 1;
      default: a = 1'bx;
    endcase
  end
endmodule
