module t;
  tri tr;
endmodule
