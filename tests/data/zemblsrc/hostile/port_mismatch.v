module sub(a); input a; endmodule
module top;
  reg r;
  sub s(r, r, r);
  sub t(.z(r));
endmodule
