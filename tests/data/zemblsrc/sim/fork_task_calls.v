`timescale 1ns / 1ns
module top;
  task waitfor;
    input [7:0] d;
    begin
      #d $display("waited %0d at %0d", d, $time);
    end
  endtask
  initial begin
    fork
      waitfor(8'd3);
      begin #1 $display("other at %0d", $time); end
    join
    $display("both done at %0d", $time);
  end
endmodule
