`timescale 1ns / 1ns
module top;
  integer n;
  task count_to;
    input [31:0] limit;
    begin : counting
      forever begin
        n = n + 1;
        if (n >= limit) disable counting;
      end
    end
  endtask
  initial begin
    n = 0;
    count_to(5);
    $display("n=%0d", n);
    count_to(9);
    $display("n=%0d", n);
  end
endmodule
