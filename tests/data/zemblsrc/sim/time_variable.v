`timescale 1ns / 1ns
module top;
  time t1, t2;
  initial begin
    t1 = $time;
    #30 t2 = $time;
    $display("t1=%0d t2=%0d diff=%0d", t1, t2, t2 - t1);
  end
endmodule
