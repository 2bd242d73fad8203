// Concatenations outside joined to ports' nets as one net: a port listed
// twice whose connections are both concatenations, and weak drivers inside
// seen through a concatenation outside.
module loop(a, a);
  inout [1:0] a;
endmodule

module weak_in(p);
  input p;
  buf (weak0, weak1) (p, 1'b0);
endmodule

module top;
  wire [1:0] x;
  wire y, z;
  reg [1:0] d;
  wire [3:0] bus;
  assign x = d;
  loop l({x[0], x[1]}, {y, z});
  weak_in w({bus[1]});
  initial begin
    d = 2'b10;
    #1 $display("%b %b%b", x, y, z);
    d = 2'b01;
    #1 $display("%b %b%b", x, y, z);
    d = 2'bz0;
    #1 $display("%b %b%b", x, y, z);
    $display("%v %v", bus[1], bus[0]);
  end
endmodule
