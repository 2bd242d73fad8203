// The same port twice in a port list: an input driven through both of
// its positions, and an inout that joins the two nets connected to it.
module both(y, a, a);
  output y;
  input a;
  assign y = ~a;
endmodule

module short(a, a);
  inout a;
endmodule

module pair(p, q);
  input p;
  output q;
  assign q = p;
endmodule

module t;
  reg r, s, u;
  wire w, x, y, z;
  assign w = r;
  assign x = s;
  both u1(y, u, 1'bz);
  short u2(w, x);
  pair u3(z, z);
  initial begin
    r = 1; s = 1'bz; u = 0;
    #1 $display("%0t w=%b x=%b y=%b z=%b", $time, w, x, y, z);
    r = 1'bz; s = 0; u = 1;
    #1 $display("%0t w=%b x=%b y=%b z=%b", $time, w, x, y, z);
    r = 1; s = 0; u = 1'bx;
    #1 $display("%0t w=%b x=%b y=%b z=%b", $time, w, x, y, z);
    r = 1'bz; s = 1'bz;
    #1 $display("%0t w=%b x=%b y=%b z=%b", $time, w, x, y, z);
    s = 1;
    #1 $display("%0t w=%b x=%b y=%b z=%b", $time, w, x, y, z);
    s = 1'bz;
    #1 $display("%0t w=%b x=%b y=%b z=%b", $time, w, x, y, z);
  end
endmodule
