`timescale 1ns / 1ns
module leaf;
  parameter V = 1;
  initial #V $display("%m V=%0d", V);
endmodule
module top;
  leaf x();
  leaf y();
  defparam y.V = 7;
endmodule
