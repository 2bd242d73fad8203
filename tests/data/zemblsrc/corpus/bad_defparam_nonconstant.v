module leaf(x, y);
  parameter W = 1, V = 2;
  input [W-1:0] x;
  output [W-1:0] y;
  assign y = x;
endmodule
module t;
  reg r;
  wire a, b;
  leaf u(a, b);
  defparam u.W = r;
endmodule
