// Hazards of zero-delay gates inside one time step: $monitor and $strobe
// show the value each net settles to, not the pulses on the way.
module top;
  reg a, s;
  wire an, y1, y2, y, h;
  not (an, a);
  and (y1, a, s);
  and (y2, an, ~s);
  or (y, y1, y2);
  xor (h, a, an);
  initial begin
    $monitor("%0t a=%b s=%b y=%b h=%b", $time, a, s, y, h);
    a = 0; s = 0;
    #1 a = 1;
    #1 a = 0;
    #1 s = 1;
    #1 a = 1;
    #1 begin a = 0; a = 1; end
    #1 $strobe("%0t strobe y=%b h=%b", $time, y, h);
    a = 1'bx;
    #1 a = 0;
    #1 $finish;
  end
endmodule
