module m;
  wire a b;
  reg r;
endmodule
