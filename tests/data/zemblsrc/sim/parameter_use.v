`timescale 1ns / 1ns
module cnt;
  parameter W = 4, START = 2;
  reg [W-1:0] c;
  initial begin
    c = START;
    repeat (20) c = c + 1;
    #(W) $display("%m W=%0d c=%0d", W, c);
  end
endmodule
module top;
  cnt #(3, 1) a();
  cnt #(8) b();
endmodule
