// Vector ports beside the scalar ones: a port whose range is the range of
// the wire it is connected to is a name of that wire, one of another range
// or on a part select keeps a net of its own. Bits and parts of every name
// read, wake and force alike.
module inc(y, c, a, e);
  input [3:0] a;
  input e;
  output [3:0] y;
  output c;
  assign {c, y} = e ? a + 1 : {1'b0, a};
endmodule
module top;
  reg [3:0] r;
  reg re;
  wire [3:0] a, y1, y2, y3;
  wire [4:1] w;
  wire [7:0] v;
  wire e, c1, c2, c3;
  assign a = r;
  assign e = re;
  inc u1 (y1, c1, a, e);
  inc u2 (.a(y1), .e(e), .c(c2), .y(y2));
  inc u3 (w, c3, y2, e);
  inc u4 (v[5:2], , w, e);
  always @(top.u2.y[3]) if ($time > 0) $display("%0d u2.y[3]=%b y2=%b", $time, top.u2.y[3], y2);
  always @(posedge top.u3.c) $display("%0d posedge u3.c a=%h", $time, top.u3.a);
  initial begin
    r = 0; re = 1;
    #1 $display("%0d %h %h %h %h %h %b %b", $time, u2.a, u2.y, u3.a, u3.y, w, u4.a[2:1], v);
    r = 4'hc;
    #1 $display("%0d %h %h %h %h %h %b %b %b", $time, u2.a, u2.y, u3.a, u3.y, w, u4.a[2:1], v, {c1, c2, c3});
    force top.u2.y[2] = 1'b0;
    #1 $display("%0d %h %h %h %h", $time, y2, u3.a, w, v[5:2]);
    release top.u2.y[2];
    #1 $display("%0d %h %h %h %h", $time, y2, u3.a, w, v[5:2]);
    force top.u3.a = 4'hf;
    #1 $display("%0d %h %h %h %h", $time, y2, u3.a, w, v[5:2]);
    release top.u3.a;
    #1 $display("%0d %h %h %h %h", $time, y2, u3.a, w, v[5:2]);
    re = 0;
    #1 $display("%0d %h %h %h %h %h", $time, u2.a, u2.y, u3.y, w, v);
    r = 4'bx01z;
    #1 $display("%0d %b %b %b %b", $time, u2.a, u2.y, u3.a, u3.y);
  end
endmodule
