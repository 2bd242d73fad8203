`timescale 1ns / 1ns
module top;
  integer total;
  task add;
    input integer n;
    total = total + n;
  endtask
  task add_twice;
    input integer n;
    begin
      add(n);
      add(n);
    end
  endtask
  initial begin
    total = 0;
    add_twice(5);
    add_twice(7);
    $display("total=%0d", total);
  end
endmodule
