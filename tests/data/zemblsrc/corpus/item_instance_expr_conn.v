module leaf(x, y);
  parameter W = 1, V = 2;
  input [W-1:0] x;
  output [W-1:0] y;
  assign y = x;
endmodule
module t;
  reg [3:0] r;
  wire [3:0] o;
  leaf #(4) u(r + 1, o);
endmodule
