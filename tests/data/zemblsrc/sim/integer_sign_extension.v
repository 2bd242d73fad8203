// An integer in an expression wider than 32 bits is extended by its sign
// when every operator above it is signed, and by zeros when one is not.
module top;
  parameter P = -3;
  reg [63:0] r;
  reg [32:0] q;
  reg [35:0] m [0:1];
  integer i, j;
  reg c;
  wire [32:0] w = i;
  wire [39:0] #1 d = i + j;
  initial begin
    i = -2; j = 5; c = 1;
    r = i; $display("%h", r);
    q = i; $display("%h", q);
    r = -i; $display("%h", r);
    r = i * 2; $display("%h", r);
    r = i + j; $display("%h", r);
    r = (i + j) - 4; $display("%h", r);
    r = c ? i : j; $display("%h", r);
    r = P; $display("%h", r);
    r = P + i; $display("%h", r);
    m[0] = i; $display("%h", m[0]);
    r = i + 1'b0; $display("%h", r);
    r = 40'd0 + i; $display("%h", r);
    r = c ? i : 40'd7; $display("%h", r);
    r = {i}; $display("%h", r);
    r = i[31:0]; $display("%h", r);
    r = -1; $display("%h", r);
    r = i << 1; $display("%h", r);
    if (i < 40'd5) $display("unsigned less"); else $display("unsigned not less");
    if (i < j) $display("signed less"); else $display("signed not less");
    i = 7;
    r = i; $display("%h", r);
    #2 $display("%h %h", w, d);
  end
endmodule
