module t;
  wand a;
  wor b;
endmodule
