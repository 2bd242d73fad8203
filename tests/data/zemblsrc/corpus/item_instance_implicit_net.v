module leaf(x, y);
  parameter W = 1, V = 2;
  input [W-1:0] x;
  output [W-1:0] y;
  assign y = x;
endmodule
module t;
  leaf u1(n1, n2);
  leaf u2(n2, n1);
endmodule
