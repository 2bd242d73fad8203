// Signed integers beside unsigned registers in relations and divisions,
// inside functions, loops, conditions and with parameters.
module top;
  parameter NEG = -3;
  parameter [7:0] U = 200;
  integer i, j, k; reg [7:0] a; reg [31:0] w; time t;
  function integer pick;
    input x;
    integer x;
    pick = (x < 0) ? -x : x;
  endfunction
  initial begin
    i = -7; j = 3; a = 8'd5; w = 32'hfffffff0; t = 10;
    $display("%0d %0d %0d %0d", i < j, i < a, i + a < 0, i < j + a);
    $display("%0d %0d %0d %0d", NEG < 0, NEG < U, NEG < a, U > NEG);
    $display("%0d %0d %0d", i <= -7, i >= w, w > i);
    $display("%0d %0d %0d", i / j, i % j, i / a);
    $display("%0d %0d %0d", (i / j) + a, i / j < a, (i / j) < 0);
    $display("%0d %0d", pick(-4), pick(i));
    $display("%0d %0d", i < t, t > i);
    for (k = -2; k < a; k = k + 2) $write("%0d ", k);
    $display("");
    if (i > a) $display("big"); else $display("small");
    $display("%0d", (i < 0) == (a < 0));
    $display("%0d %0d", -1 < 1'b1, 2'b11 > -1);
  end
endmodule
