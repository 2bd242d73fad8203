// Forces and releases of the nets on both sides of ports: a force on a
// net outside reaches the nets inside that it is connected to, a force on
// a net inside holds against its drivers, a force through one name of a
// net joined by a port replaces a force through the other, and a release
// gives the net back to its drivers at once.
module inner(i, o, io);
  input i;
  output o;
  inout io;
  wire n;
  assign n = ~i;
  assign o = n;
  assign io = i ? 1'bz : 1'b0;
endmodule
module t;
  reg a;
  wire y, z;
  wire b;
  assign b = a;
  inner u(b, y, z);
  initial begin
    a = 0;
    #1 $display("%0t b=%b u.i=%b u.n=%b y=%b u.o=%b z=%b u.io=%b", $time, b, u.i, u.n, y, u.o, z, u.io);
    force b = 1;
    #1 $display("%0t b=%b u.i=%b u.n=%b y=%b u.o=%b z=%b u.io=%b", $time, b, u.i, u.n, y, u.o, z, u.io);
    force u.n = 0;
    #1 $display("%0t b=%b u.i=%b u.n=%b y=%b u.o=%b z=%b u.io=%b", $time, b, u.i, u.n, y, u.o, z, u.io);
    release b;
    #1 $display("%0t b=%b u.i=%b u.n=%b y=%b u.o=%b z=%b u.io=%b", $time, b, u.i, u.n, y, u.o, z, u.io);
    force u.i = 1;
    #1 $display("%0t b=%b u.i=%b u.n=%b y=%b u.o=%b z=%b u.io=%b", $time, b, u.i, u.n, y, u.o, z, u.io);
    release u.n;
    #1 $display("%0t b=%b u.i=%b u.n=%b y=%b u.o=%b z=%b u.io=%b", $time, b, u.i, u.n, y, u.o, z, u.io);
    force y = 1'bx;
    #1 $display("%0t b=%b u.i=%b u.n=%b y=%b u.o=%b z=%b u.io=%b", $time, b, u.i, u.n, y, u.o, z, u.io);
    force u.o = 1'b1;
    #1 $display("%0t b=%b u.i=%b u.n=%b y=%b u.o=%b z=%b u.io=%b", $time, b, u.i, u.n, y, u.o, z, u.io);
    release y;
    #1 $display("%0t b=%b u.i=%b u.n=%b y=%b u.o=%b z=%b u.io=%b", $time, b, u.i, u.n, y, u.o, z, u.io);
    release u.i; release u.o;
    a = 1;
    #1 $display("%0t b=%b u.i=%b u.n=%b y=%b u.o=%b z=%b u.io=%b", $time, b, u.i, u.n, y, u.o, z, u.io);
    force z = 1;
    #1 $display("%0t b=%b u.i=%b u.n=%b y=%b u.o=%b z=%b u.io=%b", $time, b, u.i, u.n, y, u.o, z, u.io);
    force u.io = 0;
    #1 $display("%0t b=%b u.i=%b u.n=%b y=%b u.o=%b z=%b u.io=%b", $time, b, u.i, u.n, y, u.o, z, u.io);
    release z;
    #1 $display("%0t b=%b u.i=%b u.n=%b y=%b u.o=%b z=%b u.io=%b", $time, b, u.i, u.n, y, u.o, z, u.io);
    release u.io;
    #1 $display("%0t b=%b u.i=%b u.n=%b y=%b u.o=%b z=%b u.io=%b", $time, b, u.i, u.n, y, u.o, z, u.io);
  end
endmodule
