`timescale 1ns / 1ns
module top;
  integer n;
  initial begin
    n = 0;
    begin : l
      forever begin
        n = n + 1;
        if (n == 5) disable l;
      end
    end
    $display("n=%0d", n);
  end
endmodule
