`timescale 1ns / 1ns
module leaf;
  parameter D = 1;
  initial #D $display("leaf %m");
endmodule
module mid;
  leaf #(1) l1();
  leaf #(2) l2();
endmodule
module top;
  mid m();
  initial begin : named
    $display("in %m");
  end
endmodule
