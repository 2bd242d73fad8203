// $itor and $rtoi on negatives, large values, x and the results of
// functions; rounding against truncation, and $realtobits round trips.
module top;
  integer i; real r; reg [63:0] bits;
  function real half;
    input [31:0] v;
    half = $itor(v) / 2;
  endfunction
  initial begin
    i = -7;
    r = $itor(i) / 2;
    $display("%f %0d %0d", r, $rtoi(r), $rtoi(-r));
    $display("%0d %0d %0d", $rtoi(2.999), $rtoi(-2.999), $rtoi(1.0e9));
    $display("%f %f", half(7), $itor(32'hffffffff));
    i = 2147483647;
    $display("%f %0d", $itor(i) + 1, $rtoi($itor(i)));
    i = 'bx;
    $display("%f", $itor(i));
    r = 3.5;
    i = r;
    $display("%0d %0d", i, $rtoi(r));
    r = -3.5; i = r;
    $display("%0d %0d", i, $rtoi(r));
    bits = $realtobits(-0.1);
    $display("%h %g", bits, $bitstoreal(bits));
  end
endmodule
