module t;
  reg m [1:16];
endmodule
