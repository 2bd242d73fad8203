// A tri0 port on a tri1 net and a tri1 port on a tri0 net are one net of
// the outside net's type: pulled one way, not both; a driver inside or
// outside wins over the pull on both sides.
module pull0_in(i); input i; tri0 i; endmodule
module pull1_in(i); input i; tri1 i; endmodule
module pull0_vec(v); input [1:0] v; tri0 [1:0] v; endmodule
module pull1_io(io, en); inout io; input en; tri1 io; assign io = en ? 1'b0 : 1'bz; endmodule
module port_pull_types_dissimilar;
  tri1 up; tri0 down; tri1 [1:0] upv; tri0 both; reg en, d;
  assign both = d;
  pull0_in a(up);
  pull1_in b(down);
  pull0_vec c(upv);
  pull1_io e(both, en);
  initial begin
    en = 0; d = 1'bz;
    #1 $display("%v %v %v %v | %v %v %v %v | %v %v", up, a.i, down, b.i, upv[1], upv[0], c.v[1], c.v[0], both, e.io);
    en = 1;
    #1 $display("%v %v", both, e.io);
    en = 0; d = 1;
    #1 $display("%v %v", both, e.io);
  end
endmodule
