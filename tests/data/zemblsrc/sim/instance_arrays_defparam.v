// Arrays of instances sized by defparams: one written beside the instance,
// one through two levels of the hierarchy, one by a module's full path from
// another top-level module; ranges made of two parameters, in either
// direction, and a gate array whose delay is a parameter.
module slice(o, i);
  output o; input i;
  assign o = i;
  initial #1 $display("%m");
endmodule

module lane(y, a);
  parameter HI = 3, LO = 0, D = 1, C = 1;
  output [HI:LO] y; input [HI:LO] a;
  wire [LO:HI] rev; wire [C:1] tap;
  slice s [HI:LO] (y, a);
  not #(D) n [LO:HI] (rev, a);
  slice t [C:1] (tap, a[LO]);
  initial #9 $display("%m HI=%0d LO=%0d y=%b rev=%b tap=%b", HI, LO, y, rev, tap);
endmodule

module wrap(y, a);
  parameter N = 2;
  output [N-1:0] y; input [N-1:0] a;
  lane #(N - 1, 0) l (y, a);
endmodule

module top;
  reg [7:0] a;
  wire [5:2] y1; wire [2:0] y2; wire [1:0] y3;
  lane p (y1, a[5:2]);
  defparam p.HI = 5, p.LO = 2, p.D = 3;
  wrap w (y2, a[2:0]);
  defparam w.N = 3;
  wrap v (y3, a[1:0]);
  initial begin
    a = 8'b10110101;
    #3 $display("early y1=%b", y1);
  end
endmodule

module bench;
  defparam top.v.l.C = 3;
  initial #10 $display("%b %b %b", top.y1, top.y2, top.y3);
endmodule
