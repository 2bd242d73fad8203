`timescale 1ns / 1ns
module top;
  reg go;
  reg [7:0] data;
  initial begin
    go = 0; data = 0;
    #10 data = 8'd42;
    #0 go = 1;
  end
  initial begin
    @(posedge go) $display("%0d got %0d", $time, data);
  end
endmodule
