// A switch whose terminals are ports joined to the nets outside passes
// the drivers of each side to the other, as one net per side.
module sw(a, b, c); input a; output b; input c; tranif1 (a, b, c); endmodule
module drv(y, v, e); output y; input v, e; bufif1 (y, v, e); endmodule
module top;
  reg v1, e1, v2, e2, c;
  wire a, b;
  drv d1(a, v1, e1);
  drv d2(b, v2, e2);
  sw s(a, b, c);
  initial begin
    $monitor("%0t a=%b b=%b s.a=%b s.b=%b", $time, a, b, s.a, s.b);
    v1 = 1; e1 = 1; v2 = 0; e2 = 0; c = 0;
    #1 c = 1;
    #1 e1 = 0; e2 = 1;
    #1 c = 0;
    #1 $finish;
  end
endmodule
