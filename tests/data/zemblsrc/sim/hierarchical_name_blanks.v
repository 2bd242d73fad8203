// Blanks around the dots of a hierarchical name.
module hier_leaf; reg r; initial r = 1; endmodule
module hier_mid; hier_leaf l(); endmodule
module hierarchical_name_blanks;
  hier_mid m();
  initial #1 $display("%b %b %b %b", m . l . r, m .l.r, m. l .r, m.l.r);
endmodule
