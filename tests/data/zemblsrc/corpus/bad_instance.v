module top;
  wire a;
  leaf u1(a;
endmodule
