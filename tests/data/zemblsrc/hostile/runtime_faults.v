module top;
  reg [7:0] r, m [0:3]; real x; integer i;
  initial begin
    r = 8'd7 / 8'd0; $display("%b", r);
    r = 8'd7 % 0; $display("%b", r);
    r = m[8'bx]; $display("%b", r);
    m[8'bx] = 1; m[100] = 2;
    r = r << 1000; r = r >> 32'hffffffff; $display("%b", r);
    r = {0{1'b1}}; r = {100{1'b1}};
    i = -2147483648 / -1; $display("%0d", i);
  end
endmodule
