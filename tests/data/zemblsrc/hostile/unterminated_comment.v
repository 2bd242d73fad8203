module top;
  reg r;
  initial r = 1;
/* never closed
endmodule
