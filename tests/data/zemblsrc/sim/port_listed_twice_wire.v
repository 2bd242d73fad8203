// A port listed twice in its module's port list, connected in both places
// to one wire that a continuous assignment drives, and once by name.
module twice(a, a, b);
  input a; output b;
  assign b = ~a;
endmodule
module top;
  reg r;
  wire w, nb, nb2;
  assign w = r;
  twice tw (w, w, nb);
  twice tn (.a(w), .b(nb2));
  initial begin
    r = 1;
    #1 $display("%b %b %b", nb, nb2, tw.a);
    r = 0;
    #1 $display("%b %b %b", nb, nb2, tw.a);
  end
endmodule
