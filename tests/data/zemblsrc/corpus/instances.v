// continuous assignments and module instances by position and by name
module leaf(x, y);
  parameter W = 1;
  input [W-1:0] x;
  output [W-1:0] y;
  assign y = ~x;
endmodule

module top;
  wire [3:0] a, b;
  wire c;
  assign #1 c = a[0] | b[1];
  leaf #(4) u1(a, b), u2(.x(b), .y(a));
endmodule
