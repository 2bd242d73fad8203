module t(q, clk, d, en);
  output q;
  input clk, d, en;
  reg q, notif;
  specify
    (clk => q) = (1, 2, 3, 4);
  endspecify
endmodule
