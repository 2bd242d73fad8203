`timescale 1ns / 1ns
module top;
  initial begin
    fork
      begin
        #2 $display("outer 1 at %0d", $time);
        fork
          #3 $display("inner a at %0d", $time);
          #1 $display("inner b at %0d", $time);
        join
        $display("inner joined at %0d", $time);
      end
      #4 $display("outer 2 at %0d", $time);
    join
    $display("outer joined at %0d", $time);
  end
endmodule
