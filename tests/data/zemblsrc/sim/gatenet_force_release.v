// A gate's net forced and released while the gates around it run: the
// gates it feeds follow the forced value, and its own gate takes it back.
module top;
  reg a, b;
  wire n, m, p;
  nand g1 (n, a, b);
  not g2 (m, n);
  and g3 (p, m, a);
  initial begin
    $monitor("%0t a=%b b=%b n=%b m=%b p=%b", $time, a, b, n, m, p);
    a = 0; b = 0;
    #5 a = 1; b = 1;
    #5 force n = 1;
    #5 b = 0;
    #5 b = 1;
    #5 release n;
    #5 a = 0;
    #5 force m = 1'bx;
    #5 a = 1;
    #5 release m;
    #5 $finish;
  end
endmodule
