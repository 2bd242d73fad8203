// An unsized decimal wider than 64 bits keeps its whole value in an
// expression, and a delay of it waits the longest time there is.
module t;
  reg [127:0] r;
  reg [63:0] s;
  initial begin
    r = 100000000000000000000;
    s = 100000000000000000000;
    $display("r=%0d s=%0d", r, s);
    r = 340282366920938463463374607431768211455;
    $display("r=%h", r);
    $display("sum=%0d", 100000000000000000000 + 1);
    $display("gt=%0d", 100000000000000000000 > 18446744073709551615);
    #100000000000000000000 $display("after %0d", $time);
  end
endmodule
