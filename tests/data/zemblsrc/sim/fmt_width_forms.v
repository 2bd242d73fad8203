`timescale 1ns / 1ns
module top;
  reg [31:0] v;
  initial begin
    v = 32'd1234;
    $display("[%d]", v);
    $display("[%0d]", v);
    $display("[%h]", v);
    $display("[%0h]", v);
    $display("[%o]", v);
    $display("[%b]", v[7:0]);
  end
endmodule
