module t;
  wire #(1, 2, 3) w;
endmodule
