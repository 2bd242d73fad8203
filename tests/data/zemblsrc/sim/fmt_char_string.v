`timescale 1ns / 1ns
module top;
  reg [8*5:1] s;
  reg [7:0] c;
  initial begin
    s = "hello";
    c = 8'd65;
    $display("%s|%c|%s", s, c, "lit");
    $display("[%s]", "ab");
    $display("%0s!", s);
  end
endmodule
