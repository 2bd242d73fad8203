`timescale 1ns / 1ns
module top;
  initial begin
    fork
      begin
        #2 $display("outer 1 at %0t", $time);
        fork
          #3 $display("inner a at %0t", $time);
          #1 $display("inner b at %0t", $time);
        join
        $display("inner joined at %0t", $time);
      end
      #4 $display("outer 2 at %0t", $time);
    join
    $display("outer joined at %0t", $time);
  end
endmodule
