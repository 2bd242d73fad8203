// Time 0: gates settle from registers set by initial blocks and from a
// primitive's initial value before the processes that wait on them read
// them, and the gates keep running after time 0.
primitive latch_p (q, d, en);
  output q; reg q;
  input d, en;
  initial q = 1;
  table
    1 1 : ? : 1 ;
    0 1 : ? : 0 ;
    ? 0 : ? : - ;
  endtable
endprimitive
module top;
  reg a, en;
  wire n, q, y;
  not (n, a);
  latch_p l (q, n, en);
  and (y, q, n);
  initial begin
    a = 0; en = 0;
    @(y) $display("%0t y changed: n=%b q=%b y=%b", $time, n, q, y);
  end
  initial begin
    #1 $display("%0t: n=%b q=%b y=%b", $time, n, q, y);
    en = 1; a = 1;
    #1 $display("%0t: n=%b q=%b y=%b", $time, n, q, y);
    en = 0; a = 0;
    #1 $display("%0t: n=%b q=%b y=%b", $time, n, q, y);
  end
endmodule
