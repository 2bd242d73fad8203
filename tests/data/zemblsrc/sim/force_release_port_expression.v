// Forces through a port connected to an expression, on a register that
// drives an output port and on a bit of an output net: the value the
// port's drivers give comes back at the release, a force follows its
// right side, and an assign made while a force holds takes over at the
// release.
module cell(a, b, q, bus);
  input [3:0] a;
  input b;
  output q;
  output [3:0] bus;
  reg q;
  wire [3:0] inner;
  assign inner = a ^ {4{b}};
  assign bus = inner;
  always @(inner) q = ^inner;
endmodule
module t;
  reg [3:0] x;
  reg y, e;
  wire q;
  wire [3:0] bus;
  cell u(x + 4'd1, y & e, q, bus);
  initial begin
    x = 0; y = 0; e = 1;
    #1 $display("%0t a=%b b=%b inner=%b q=%b bus=%b", $time, u.a, u.b, u.inner, q, bus);
    force u.a = 4'b1111;
    #1 $display("%0t a=%b b=%b inner=%b q=%b bus=%b", $time, u.a, u.b, u.inner, q, bus);
    x = 5;
    #1 $display("%0t a=%b b=%b inner=%b q=%b bus=%b", $time, u.a, u.b, u.inner, q, bus);
    force u.b = e;
    #1 $display("%0t a=%b b=%b inner=%b q=%b bus=%b", $time, u.a, u.b, u.inner, q, bus);
    e = 0;
    #1 $display("%0t a=%b b=%b inner=%b q=%b bus=%b", $time, u.a, u.b, u.inner, q, bus);
    release u.a;
    #1 $display("%0t a=%b b=%b inner=%b q=%b bus=%b", $time, u.a, u.b, u.inner, q, bus);
    force u.q = 1'b0;
    force bus[3] = 1'b1;
    #1 $display("%0t a=%b b=%b inner=%b q=%b bus=%b u.bus=%b", $time, u.a, u.b, u.inner, q, bus, u.bus);
    assign u.q = 1'b1;
    x = 3;
    #1 $display("%0t a=%b b=%b inner=%b q=%b bus=%b u.bus=%b", $time, u.a, u.b, u.inner, q, bus, u.bus);
    release u.q;
    release u.b;
    #1 $display("%0t a=%b b=%b inner=%b q=%b bus=%b u.bus=%b", $time, u.a, u.b, u.inner, q, bus, u.bus);
    deassign u.q;
    x = 6;
    #1 $display("%0t a=%b b=%b inner=%b q=%b bus=%b u.bus=%b", $time, u.a, u.b, u.inner, q, bus, u.bus);
    force u.inner[1:0] = 2'b00;
    release bus;
    #1 $display("%0t a=%b b=%b inner=%b q=%b bus=%b u.bus=%b", $time, u.a, u.b, u.inner, q, bus, u.bus);
    release u.inner;
    #1 $display("%0t a=%b b=%b inner=%b q=%b bus=%b u.bus=%b", $time, u.a, u.b, u.inner, q, bus, u.bus);
  end
endmodule
