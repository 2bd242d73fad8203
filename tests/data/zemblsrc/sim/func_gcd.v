`timescale 1ns / 1ns
module top;
  function integer gcd;
    input [31:0] a, b;
    integer t;
    begin
      while (b != 0) begin
        t = b;
        b = a % b;
        a = t;
      end
      gcd = a;
    end
  endfunction
  initial $display("gcd=%0d %0d %0d", gcd(48, 18), gcd(17, 5), gcd(100, 75));
endmodule
