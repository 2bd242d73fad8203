// Tasks and functions with vectors wider than 64 bits, negative numbers,
// inout arguments, recursion through a task's own calls, and results used
// in expressions of both signednesses.
module top;
  reg [99:0] big; integer n; reg [7:0] b;
  function [99:0] mix;
    input [99:0] x;
    input [7:0] k;
    mix = (x << k) ^ (x >> (100 - k)) ;
  endfunction
  function integer sum_down;
    input n;
    integer n, i;
    begin
      sum_down = 0;
      for (i = n; i > -3; i = i - 1) sum_down = sum_down + i;
    end
  endfunction
  task swap;
    inout [7:0] a, c;
    reg [7:0] t;
    begin t = a; a = c; c = t; end
  endtask
  task count;
    input [3:0] d;
    begin
      if (d > 0) begin
        n = n + 1;
        count(d - 1);
      end
    end
  endtask
  initial begin
    big = 100'hF_0000_0000_0000_0000_0000_000F;
    $display("%h", mix(big, 8'd4));
    $display("%0d %0d", sum_down(2), sum_down(-5));
    b = 8'd1; n = 200;
    swap(b, n[7:0]);
    $display("%0d %0d", b, n);
    n = 0; count(4'd5);
    $display("%0d %0d", n, sum_down(n) < b);
  end
endmodule
