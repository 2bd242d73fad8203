// A reduction of an integer is one unsigned bit: beside it an integer adds,
// compares and prints as a bit pattern.
module top;
  integer i;
  reg [63:0] r;
  initial begin
    i = -75;
    $display("%d %d %d %d %d", i + (~^i), i + (^~i), i + (~&i), i + (~|i), i + (^i));
    $display("%d %d %d", i + (&i), i + (|i), i + (!i));
    $display("%b %b", i < (^i), (i + (^i)) > 0);
    r = i + (|i); $display("%h", r);
    r = i + 1; $display("%h", r);
  end
endmodule
