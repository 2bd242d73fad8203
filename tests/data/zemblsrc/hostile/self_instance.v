module top;
  top t();
endmodule
