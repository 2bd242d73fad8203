// An event control on an expression wakes when the expression's value
// changes, not whenever something it reads changes: a bit or part of a
// vector, an operator, a concatenation and a memory word. Each waiter
// counts its wake-ups; the counts are printed at the end.
module top;
  reg [3:0] v;
  reg [7:0] w;
  reg a, b;
  reg [7:0] mem [0:3];
  integer n [0:6];
  integer i;

  always @(v[3]) n[0] = n[0] + 1;
  always @(w[7:4]) n[1] = n[1] + 1;
  always @(a & b) n[2] = n[2] + 1;
  always @({a, v[1:0]}) n[3] = n[3] + 1;
  always @(mem[1]) n[4] = n[4] + 1;
  always @(v[3] or w[0]) n[5] = n[5] + 1;
  always @(v == 4'd9) n[6] = n[6] + 1;

  initial begin
    for (i = 0; i < 7; i = i + 1) n[i] = 0;
    #1 v = 0; w = 0; a = 0; b = 0;
    for (i = 0; i < 4; i = i + 1) mem[i] = i;
    #1 v[0] = 1;
    #1 v[3] = 1;
    #1 w[3:0] = 4'hf;
    #1 w[7] = 1;
    #1 b = 1;
    #1 a = 1;
    #1 v[2] = 1;
    #1 mem[2] = 8'hff;
    #1 mem[1] = 8'd1;
    #1 mem[1] = 8'd7;
    #1 v = 4'd9;
    #1 v = 4'd9;
    #1 $display("v[3] %0d w[7:4] %0d a&b %0d {a,v[1:0]} %0d mem[1] %0d v[3] or w[0] %0d v==9 %0d",
                n[0], n[1], n[2], n[3], n[4], n[5], n[6]);
  end
endmodule
