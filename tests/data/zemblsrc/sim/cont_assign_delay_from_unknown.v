// Delayed continuous assignments whose right side starts x or z and stays
// so, with no change to wake them: a net driven by gates (their x settles
// unseen), a net that nothing drives, a vector and rise/fall delays. Each
// drives x at once, as a driver does from the start, and its value once
// the delay has passed.
`timescale 1ns / 1ns
module cont_assign_delay_from_unknown;
  reg r;
  wire e, e2, open; wire [3:0] v;
  wire f, f2, f3, f4; wire [3:0] fv;
  and (e, r, 1'b1);
  buf (e2, r);
  bufif1 (v[0], r, 1'b1);
  assign #2 f = e;
  assign #(3, 1) f2 = ~e2;
  assign #2 f3 = open;
  assign #5 f4 = open & 1'b1;
  assign #4 fv = v;
  initial $monitor("%0t f=%b f2=%b f3=%b f4=%b fv=%b", $time, f, f2, f3, f4, fv);
  initial #6 r = 1;
  initial #12 $finish;
endmodule
