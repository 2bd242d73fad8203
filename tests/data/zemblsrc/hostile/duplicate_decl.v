module top;
  reg r; reg r; wire r;
  integer i; real i;
endmodule
