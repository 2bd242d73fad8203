module top;
  nosuch u(1, 2);
endmodule
