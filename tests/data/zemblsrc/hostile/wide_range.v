module m;
  reg [2147483647:-2147483648] r;
  initial begin r = 0; $display("%b", r[3]); end
endmodule
