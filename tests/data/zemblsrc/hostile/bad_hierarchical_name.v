module top;
  initial $display(top.nosuch.x);
endmodule
