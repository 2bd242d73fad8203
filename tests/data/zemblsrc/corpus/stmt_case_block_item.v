module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter D = 4;
  initial begin
    case (a)
      1'b0: begin b = 0; c = 0; end
    endcase
  end
endmodule
