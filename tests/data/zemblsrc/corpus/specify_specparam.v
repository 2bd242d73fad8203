module t(q, clk, d, en);
  output q;
  input clk, d, en;
  reg q, notif;
  specify
    specparam tR = 1, tF = 2;
  endspecify
endmodule
