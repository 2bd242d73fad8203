module top;
  reg r;
  initial begin r = 1 ÿ; end
endmodule
