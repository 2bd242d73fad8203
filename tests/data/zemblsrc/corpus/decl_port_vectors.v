module t(a, b);
  input [3:0] a;
  output [0:3] b;
  assign b = a;
endmodule
