module t;
  supply1 [3:0] vdd;
endmodule
