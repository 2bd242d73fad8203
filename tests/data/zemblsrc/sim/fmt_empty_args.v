`timescale 1ns / 1ns
// Empty parentheses hold no argument; an empty argument between, before or
// after others prints one blank.
module top;
  initial begin
    $display();
    $display("");
    $display("x");
    $display(,);
    $display(,"a");
    $display("a",,"b");
    $write();
    $display("|");
    $display(1,);
  end
endmodule
