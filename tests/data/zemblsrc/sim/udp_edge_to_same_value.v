// Edge rows such as (0?) and (?0) both hold the 0 to 0 pair, which is no
// transition: the table is legal and the rows act on real edges only.
primitive latchx(q, c, d);
  output q; reg q; input c, d;
  table
    (01) 0 : ? : 0;
    (01) 1 : ? : 1;
    (0?) x : ? : x;
    (?0) ? : ? : -;
    (1x) ? : ? : -;
    ? (??) : ? : -;
  endtable
endprimitive
module top;
  reg c, d;
  wire q;
  latchx u(q, c, d);
  initial begin
    c = 0; d = 0;
    #1 c = 1; #1 $display("%0d q=%b", $time, q);
    #1 c = 0; d = 1; #1 $display("%0d q=%b", $time, q);
    #1 c = 1; #1 $display("%0d q=%b", $time, q);
    #1 c = 0; d = 1'bx; #1 $display("%0d q=%b", $time, q);
    #1 c = 1; #1 $display("%0d q=%b", $time, q);
    #1 c = 0; d = 0; #1 c = 1'bx; #1 $display("%0d q=%b", $time, q);
  end
endmodule
