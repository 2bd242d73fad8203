`timescale 1ns / 1ns
module top;
  integer depth;
  task down;
    begin
      depth = depth - 1;
      if (depth > 0) $display("depth %0d", depth);
    end
  endtask
  initial begin
    depth = 4;
    while (depth > 0) down;
    $display("bottom");
  end
endmodule
