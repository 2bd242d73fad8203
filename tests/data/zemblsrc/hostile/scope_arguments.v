module sub; reg q; endmodule
module top;
  reg r;
  sub s();
  initial begin
    $mytask(top, s, top.s.q, s.q);
    r = $myfunc(top, s);
    $display(top);
    $display(s);
    $display(top.s);
    $display("done");
  end
endmodule
