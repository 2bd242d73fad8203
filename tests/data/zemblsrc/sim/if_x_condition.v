`timescale 1ns / 1ns
module top;
  reg c;
  initial begin
    c = 1'bx;
    if (c) $display("then"); else $display("else for x");
    c = 1'bz;
    if (c) $display("then"); else $display("else for z");
    c = 1;
    if (c) $display("then for 1"); else $display("else");
  end
endmodule
