module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter D = 4;
  initial begin
    case (a)
      1'b0: ;
      1'b1: b = 1;
    endcase
  end
endmodule
