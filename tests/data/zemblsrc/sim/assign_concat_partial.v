`timescale 1ns / 1ns
// Deassigning or releasing some parts of a concatenation leaves the other
// parts held.
module top;
  reg a, b, c, d;
  wire n1, n2;
  reg d1, d2;
  assign n1 = d1;
  assign n2 = d2;
  initial begin
    d1 = 0; d2 = 0; d = 0;
    assign {a, b} = {d, 1'b1};
    #1 deassign a;
    a = 0; b = 0;
    #1 $display("1: %b %b", a, b);
    d = 1; a = 0;
    #1 $display("2: %b %b", a, b);
    assign a = 1'b0;
    #1 $display("3: %b %b", a, b);
    deassign b;
    b = 0;
    #1 $display("4: %b %b", a, b);
    assign {a, b, c} = 3'b101;
    #1 deassign {a, c};
    a = 0; b = 0; c = 0;
    #1 $display("5: %b %b %b", a, b, c);
    force {n1, n2} = 2'b11;
    #1 release n1;
    #1 $display("6: %b %b", n1, n2);
    d1 = 1; d2 = 1; #1 d1 = 0; d2 = 0;
    #1 $display("7: %b %b", n1, n2);
    release n2;
    #1 $display("8: %b %b", n1, n2);
  end
endmodule
