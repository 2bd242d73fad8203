module t;
  reg a, b, c, clk;
  reg [7:0] r, s;
  integer i;
  event ev;
  parameter D = 4;
  initial begin
    casez (r)
      8'b1???????: a = 1;
      8'b01zz????: a = 0;
    endcase
  end
endmodule
