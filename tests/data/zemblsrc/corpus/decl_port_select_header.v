module t(a[3:0], b[0]);
  input [7:0] a;
  input [1:0] b;
endmodule
