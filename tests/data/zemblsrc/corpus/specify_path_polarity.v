module t(q, clk, d, en);
  output q;
  input clk, d, en;
  reg q, notif;
  specify
    (d +=> q) = 1;
    (en -*> q) = 2;
  endspecify
endmodule
