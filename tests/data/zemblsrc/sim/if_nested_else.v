`timescale 1ns / 1ns
module top;
  integer i;
  initial
    for (i = 0; i < 4; i = i + 1)
      if (i < 2)
        if (i == 0) $display("%0d zero", i);
        else $display("%0d one", i);
      else
        $display("%0d big", i);
endmodule
