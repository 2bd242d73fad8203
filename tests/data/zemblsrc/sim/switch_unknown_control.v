// A tranif whose control is x or z may or may not conduct: what it
// passes reaches the other side as L or H, weaker drivers there widen
// the range, and before a delayed switch's first control change is done
// its control is still the x it started with.
module top;
  reg ra, c, rb, c1;
  wire a, b1, b2, b3, d1;
  assign a = ra;
  assign (weak0, weak1) b2 = rb;
  tranif1 t1 (a, b1, c);
  tranif1 t2 (a, b2, c);
  tranif1 #(5) t3 (a, b3, c);
  tranif1 #(10, 20) t4 (a, d1, c1);
  initial begin
    ra = 1; c = 1; rb = 0; c1 = 0;
    #1 $display("%0t %v %v %v %v", $time, b1, b2, b3, d1);
    c = 1'bx;
    #1 $display("%0t %v %v %v %v", $time, b1, b2, b3, d1);
    ra = 0;
    #1 $display("%0t %v %v %v %v", $time, b1, b2, b3, d1);
    c = 1'bz;
    #1 $display("%0t %v %v %v %v", $time, b1, b2, b3, d1);
    c = 0;
    #1 $display("%0t %v %v %v %v", $time, b1, b2, b3, d1);
    c = 1;
    #1 $display("%0t %v %v %v %v", $time, b1, b2, b3, d1);
    #5 $display("%0t %v %v %v %v", $time, b1, b2, b3, d1);
    #15 $display("%0t %v %v %v %v", $time, b1, b2, b3, d1);
  end
endmodule
