module leaf(x, y);
  parameter W = 1, V = 2;
  input [W-1:0] x;
  output [W-1:0] y;
  assign y = x;
endmodule
module t;
  wire a, b, c, d;
  leaf #(2) u({a, b}, {c, d});
endmodule
