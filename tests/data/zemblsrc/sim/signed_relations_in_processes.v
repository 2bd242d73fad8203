// Signed and unsigned relations and divisions in continuous assignments,
// event controls and conditions of loops and waits.
module top;
  integer i; reg [7:0] a; wire lt, lt2; wire [31:0] q;
  assign lt = i < a;
  assign lt2 = i < 0;
  assign q = i / a;
  initial begin
    i = -6; a = 8'd3;
    #1 $display("%b %b %0d", lt, lt2, q);
    i = 6;
    #1 $display("%b %b %0d", lt, lt2, q);
    i = -9;
    while (i < a && i < 0) i = i + 4;
    $display("%0d", i);
    fork
      begin wait (i > a) $display("waited %0d", i); end
      begin #1 i = -20; #1 i = 7; end
    join
  end
endmodule
