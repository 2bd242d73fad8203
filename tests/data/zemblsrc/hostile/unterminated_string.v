module top;
  initial $display("never closed);
endmodule
