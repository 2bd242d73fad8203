// Cross-coupled nor gates (a set-reset latch) and a loop of gates closed
// through an enable: the loop settles or holds through zero-delay gates.
module top;
  reg s, r, en, kick;
  wire q, qn, n0, n1, n2, n3;
  nor (q, r, qn);
  nor (qn, s, q);
  or (n0, kick, n3);
  and (n1, en, n0);
  not (n2, n1);
  not (n3, n2);
  initial begin
    s = 0; r = 1; en = 0; kick = 0;
    #1 $display("%0t reset: q=%b qn=%b loop=%b%b%b", $time, q, qn, n1, n2, n3);
    r = 0;
    #1 $display("%0t hold: q=%b qn=%b", $time, q, qn);
    s = 1;
    #1 $display("%0t set: q=%b qn=%b", $time, q, qn);
    s = 0;
    #1 $display("%0t hold: q=%b qn=%b", $time, q, qn);
    s = 1; r = 1;
    #1 $display("%0t both: q=%b qn=%b", $time, q, qn);
    en = 1;
    #1 $display("%0t loop enabled: %b%b%b", $time, n1, n2, n3);
    kick = 1;
    #1 $display("%0t loop kicked: %b%b%b", $time, n1, n2, n3);
    kick = 0;
    #1 $display("%0t loop holds: %b%b%b", $time, n1, n2, n3);
    en = 0;
    #1 $display("%0t loop held: %b%b%b", $time, n1, n2, n3);
    s = 1'bx; r = 0;
    #1 $display("%0t unknown set: q=%b qn=%b", $time, q, qn);
  end
endmodule
