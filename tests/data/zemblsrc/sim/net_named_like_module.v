// A net, an implicit net and an instance may be named like a module:
// modules have a name space of their own.
module inv(o, i);
  output o;
  input i;
  assign o = ~i;
endmodule

module buffer(o, i);
  output o;
  input i;
  wire inv;
  inv first(inv, i);
  inv second(o, inv);
endmodule

module t;
  reg i;
  wire inv;
  inv u1(inv, i);
  buffer u2(buffer, inv);
  initial begin
    i = 0;
    #1 $display("%0t inv=%b buffer=%b u2.inv=%b", $time, inv, buffer, u2.inv);
    i = 1;
    #1 $display("%0t inv=%b buffer=%b u2.inv=%b", $time, inv, buffer, u2.inv);
    i = 1'bx;
    #1 $display("%0t inv=%b buffer=%b u2.inv=%b", $time, inv, buffer, u2.inv);
  end
endmodule
