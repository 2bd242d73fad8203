module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  initial begin
    case (a)
      default: b = 0;
      default: b = 1;
    endcase
  end
endmodule
