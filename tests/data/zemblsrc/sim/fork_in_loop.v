`timescale 1ns / 1ns
module top;
  integer i;
  initial begin
    for (i = 1; i <= 3; i = i + 1) begin
      fork
        #(i) $display("short %0d at %0d", i, $time);
        #(i * 2) $display("long %0d at %0d", i, $time);
      join
    end
    $display("end %0d", $time);
  end
endmodule
