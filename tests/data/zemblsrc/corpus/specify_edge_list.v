module t(q, clk, d, en);
  output q;
  input clk, d, en;
  reg q, notif;
  specify
    $width(edge [01, 10] clk, 5);
  endspecify
endmodule
