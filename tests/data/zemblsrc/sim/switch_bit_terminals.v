// Bidirectional switches between bits of vector nets: values and
// strengths pass bit by bit, a switch between two bits of one vector
// joins just those, a constant expression may name the bit, and a pull or
// a weaker driver on one bit holds it against nothing stronger.
module t;
  parameter HI = 3;
  reg [3:0] db;
  reg d, e;
  reg [1:0] dv;
  wire [3:0] bus;
  wire [1:0] other;
  wire [0:3] v;
  assign bus = db;
  assign (weak1, weak0) other[1] = e;
  tran t1(bus[HI], other[0]);
  rtran t2(bus[1], other[1]);
  pullup (bus[2]);
  tranif1 t3(bus[2], other[1], d);
  assign {v[0], v[3]} = dv;
  tran t4(v[0], v[1]);
  rtranif0 t5(v[HI - 1], v[HI], d);
  initial begin
    db = 4'bzzzz; e = 1'bz; d = 0; dv = 2'bzz;
    #1 $display("%0t %b %b %v %v %v", $time, bus, other, bus[3], other[0], bus[1]);
    db = 4'b1zzz; dv = 2'b01;
    #1 $display("%0t %b %b %v %v %v | %b %v", $time, bus, other, bus[3], other[0], bus[1], v, v);
    e = 0;
    #1 $display("%0t %b %b %v %v %v %v", $time, bus, other, bus[3], other[0], bus[1], bus[2]);
    d = 1; dv = 2'b10;
    #1 $display("%0t %b %b %v %v %v %v | %b %v", $time, bus, other, bus[3], other[0], bus[1], bus[2], v, v);
    db = 4'b0z0z; d = 0;
    #1 $display("%0t %b %b %v %v %v %v | %b %v", $time, bus, other, bus[3], other[0], bus[1], bus[2], v, v);
    db = 4'bzzzz; e = 1'bz;
    #1 $display("%0t %b %b %v", $time, bus, other, other);
  end
endmodule
