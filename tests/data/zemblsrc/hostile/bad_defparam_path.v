module top;
  defparam nosuch.p = 1;
  initial $display("x");
endmodule
