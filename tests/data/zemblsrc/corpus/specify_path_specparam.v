module t(q, clk, d, en);
  output q;
  input clk, d, en;
  reg q, notif;
  specify
    specparam tP = 5;
    (clk => q) = tP;
  endspecify
endmodule
