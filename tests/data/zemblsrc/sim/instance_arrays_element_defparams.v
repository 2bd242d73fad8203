// Arrays of instances whose ports defparams size element by element: the
// same width for all, different widths for each (the connection is shared
// out by them, from the range's right bound up), a range written either
// way, defparams by full path and from two levels up, an override of the
// whole array beside a defparam of one element, ports connected by name,
// outputs, a concatenation and a value made of the parent's parameters.
module m(p);
  parameter W = 1;
  input [W-1:0] p;
  initial #1 $display("%m W=%0d p=%b", W, p);
endmodule

module inv(y, a);
  parameter W = 1;
  output [W-1:0] y; input [W-1:0] a;
  assign y = ~a;
endmodule

module mid;
  wire [7:0] w = 8'b10110100;
  m u [1:0] (w);
endmodule

module top;
  parameter K = 2;
  wire [7:0] w8 = 8'b10110100;
  wire [5:0] w6 = 6'b101101;
  wire [3:0] w4 = 4'b1011;
  wire [2:0] hi = 3'b110;
  wire [2:0] lo = 3'b001;
  wire [5:0] y;

  m same [1:0] (w8);
  defparam same[0].W = 4, same[1].W = 4;
  m apart [1:0] (w6);
  defparam apart[0].W = 4, apart[1].W = 2;
  m upward [0:1] (w6);
  defparam upward[0].W = 4, upward[1].W = 2;
  m full [1:0] (w8);
  defparam top.full[0].W = 4, top.full[1].W = 4;
  mid x ();
  defparam x.u[0].W = 4, top.x.u[1].W = 4;
  m #(2) over [1:0] (w6);
  defparam over[1].W = 4;
  m named [2:0] (.p(w6));
  defparam named[0].W = 1, named[1].W = 2, named[2].W = 3;
  m each [1:0] (w4);
  defparam each[0].W = 4, each[1].W = 4;
  m joined [1:0] ({hi, lo});
  defparam joined[0].W = K * 2, joined[1].W = K;
  inv n [1:0] (y, w6);
  defparam n[0].W = 5, n[1].W = 1;

  initial #2 $display("y=%b", y);
endmodule
