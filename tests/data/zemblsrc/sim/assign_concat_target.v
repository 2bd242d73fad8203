`timescale 1ns / 1ns
// Procedural continuous assignments, forces and their releases on
// concatenations of registers and of nets.
module top;
  reg a, b, c;
  reg d1, d2;
  wire n1, n2;
  assign n1 = d1;
  assign n2 = d2;
  initial begin
    d1 = 0; d2 = 1;
    assign {a, b} = 2'b10;
    #1 $display("1: %b %b", a, b);
    a = 0; b = 1;
    #1 $display("2: %b %b", a, b);
    deassign {a, b};
    a = 0; b = 1;
    #1 $display("3: %b %b", a, b);
    assign {a, {b, c}} = 3'b101;
    #1 $display("4: %b %b %b", a, b, c);
    deassign {a, {b, c}};
    a = 0; b = 1; c = 0;
    #1 $display("5: %b %b %b", a, b, c);
    force {n1, n2} = 2'b10;
    #1 $display("6: %b %b", n1, n2);
    d1 = 0; d2 = 0;
    #1 $display("7: %b %b", n1, n2);
    release {n1, n2};
    #1 $display("8: %b %b", n1, n2);
    assign a = 1'b1;
    force {a, b} = 2'b00;
    #1 $display("9: %b %b", a, b);
    release {a, b};
    #1 $display("10: %b %b", a, b);
  end
endmodule
