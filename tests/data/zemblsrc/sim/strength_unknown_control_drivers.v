// Three-state gates and MOS switches whose control is x drive L or H:
// another driver of the same value, or a weaker one of the other, decides
// what the wire reads, and a change of the data alone changes it.
module top;
  reg d, en, on;
  wire both, weak_n, weak_m, weak_c;
  bufif1 (both, d, en);
  bufif1 (both, d, on);
  notif1 (weak_n, d, en);
  buf (weak0, weak1) (weak_n, 1'b0);
  nmos (weak_m, d, en);
  buf (weak0, weak1) (weak_m, 1'b1);
  cmos (weak_c, d, en, en);
  pulldown (weak_c);
  initial begin
    d = 1; en = 1'bx; on = 1;
    #1 $display("%v %b %v %b %v %b %v %b", both, both, weak_n, weak_n, weak_m, weak_m, weak_c, weak_c);
    d = 0;
    #1 $display("%v %b %v %b %v %b %v %b", both, both, weak_n, weak_n, weak_m, weak_m, weak_c, weak_c);
    on = 0;
    #1 $display("%v %b %v %b %v %b %v %b", both, both, weak_n, weak_n, weak_m, weak_m, weak_c, weak_c);
    d = 1'bz;
    #1 $display("%v %b %v %b %v %b %v %b", both, both, weak_n, weak_n, weak_m, weak_m, weak_c, weak_c);
    en = 1;
    #1 $display("%v %b %v %b %v %b %v %b", both, both, weak_n, weak_n, weak_m, weak_m, weak_c, weak_c);
  end
endmodule
