module top;
  reg r; wire x;
  and g2(x, , r);
endmodule
