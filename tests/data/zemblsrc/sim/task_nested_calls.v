`timescale 1ns / 1ns
module top;
  integer total;
  task add;
    input [31:0] n;
    total = total + n;
  endtask
  task add_twice;
    input [31:0] n;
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
