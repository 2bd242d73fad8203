`timescale 1ns / 1ns
module top;
  initial begin
    $display("tab\there");
    $display("quote \" and backslash \\");
    $display("percent %% sign");
    $display("octal \101\102");
    $display("two\nlines");
  end
endmodule
