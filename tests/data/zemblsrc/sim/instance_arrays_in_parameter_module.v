// Arrays of gates and of module instances with descending and ascending
// ranges, a vector shared out and a scalar given to all, inside
// a module whose parameters are left as declared.
module inv(o, i); output o; input i; assign o = ~i; endmodule
module bank(y, z, a, en);
  parameter N = 4;
  output [N-1:0] y; output [0:N-1] z; input [N-1:0] a; input en;
  bufif1 b [N-1:0] (y, a, en);
  inv i [0:N-1] (z, a);
endmodule
module top;
  reg [3:0] a; reg en; wire [3:0] y; wire [0:3] z;
  wire [7:0] wide;
  bank k (y, z, a, en);
  and g [7:0] (wide, {a, a}, {8{en}});
  initial begin
    a = 4'b1100; en = 0;
    #1 $display("%b %b %b", y, z, wide);
    en = 1;
    #1 $display("%b %b %b", y, z, wide);
  end
endmodule
