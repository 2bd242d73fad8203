`timescale 1ns / 1ns
module top;
  reg [7:0] counter;
  task bump;
    counter = counter + 1;
  endtask
  initial begin
    counter = 8'd10;
    bump; bump; bump;
    $display("counter=%0d", counter);
  end
endmodule
