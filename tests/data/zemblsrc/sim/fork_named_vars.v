`timescale 1ns / 1ns
module top;
  initial begin
    fork : blk
      reg [3:0] t;
      begin t = 4'd3; #2 $display("t=%0d at %0d", t, $time); end
      begin #1 t = 4'd9; end
    join
    $display("done %0d", $time);
  end
endmodule
