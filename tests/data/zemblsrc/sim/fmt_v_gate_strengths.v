// %v of gate outputs with the strengths given, x data, x controls and
// two drivers of different strengths on one wire.
module top;
  reg d, en;
  wire w1, w2, w3, w4, w5;
  buf (strong0, weak1) b1 (w1, d);
  bufif1 (pull0, strong1) b2 (w2, d, en);
  bufif1 (weak0, weak1) b3 (w3, d, en);
  buf (supply0, pull1) b4 (w4, d);
  buf (weak0, weak1) b5 (w5, d);
  buf (strong0, strong1) b6 (w5, en);
  initial begin
    d = 1'bx; en = 1;
    #1 $display("%v %v %v %v %v", w1, w2, w3, w4, w5);
    en = 1'bx; d = 1;
    #1 $display("%v %v %v %v %v", w1, w2, w3, w4, w5);
    d = 0;
    #1 $display("%v %v %v %v %v", w1, w2, w3, w4, w5);
    en = 0; d = 1'bz;
    #1 $display("%v %v %v %v %v", w1, w2, w3, w4, w5);
  end
endmodule
