module t(q, clk, d, en);
  output q;
  input clk, d, en;
  reg q, notif;
  specify
    (clk => q) = 1;
endmodule
