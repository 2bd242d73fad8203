// Continuous assignments with rise, fall and turn-off delays, on vectors,
// in net declarations and from parameters: nothing is driven before the
// first delay ends, and a pulse shorter than the delay is swallowed.
module top;
  parameter D = 3;
  reg [3:0] a; reg en;
  wire #(2, 4) rf = a[0];
  wire [3:0] v;
  assign #D v = a + 1;
  wire t;
  assign #(1, 2, 5) t = en ? a[1] : 1'bz;
  wire [7:0] w;
  assign #(D * 2) w = {a, ~a};
  initial begin
    $monitor("%0t rf=%b v=%b t=%b w=%b", $time, rf, v, t, w);
    a = 4'b0001; en = 1;
    #10 a = 4'b0010;
    #1 a = 4'b0011;
    #10 en = 0;
    #10 a = 4'b1111; en = 1;
    #1 a = 4'b0000;
    #20 $finish;
  end
endmodule
