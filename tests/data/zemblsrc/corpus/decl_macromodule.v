macromodule t;
  reg a;
endmodule
