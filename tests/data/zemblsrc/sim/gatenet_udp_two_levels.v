// Flip-flops built on a primitive two module levels down, their clock a
// register passed through both levels of ports, their data from gates.
primitive dff_p (q, d, ck);
  output q; reg q;
  input d, ck;
  initial q = 0;
  table
  // d ck : q : q+
     0 (01) : ? : 0 ;
     1 (01) : ? : 1 ;
     ? (?0) : ? : - ;
     * ?    : ? : - ;
  endtable
endprimitive
module cell (q, d, ck); output q; input d, ck; dff_p u (q, d, ck); endmodule
module pair (q0, q1, d, ck); output q0, q1; input d, ck; wire dn;
  not (dn, d);
  cell c0 (q0, d, ck);
  cell c1 (q1, dn, ck);
endmodule
module top;
  reg clk, din;
  wire q0, q1, q2, q3, x;
  xor (x, q0, q3);
  pair p0 (q0, q1, din, clk);
  pair p1 (q2, q3, x, clk);
  always #5 clk = ~clk;
  initial begin
    clk = 0; din = 0;
    $monitor("%0t clk=%b din=%b q=%b%b%b%b x=%b", $time, clk, din, q0, q1, q2, q3, x);
    #12 din = 1;
    #10 din = 0;
    #10 din = 1;
    #20 din = 1'bx;
    #10 din = 0;
    #20 $finish;
  end
endmodule
