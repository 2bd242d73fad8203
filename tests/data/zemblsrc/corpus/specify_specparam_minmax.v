module t(q, clk, d, en);
  output q;
  input clk, d, en;
  reg q, notif;
  specify
    specparam tR = 1:2:3;
  endspecify
endmodule
