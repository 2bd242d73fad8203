`timescale 1ns / 1ns
module top;
  event e;
  initial begin
    fork
      begin @(e) $display("got e at %0d", $time); end
      begin #7 -> e; end
    join
    $display("joined at %0d", $time);
  end
endmodule
