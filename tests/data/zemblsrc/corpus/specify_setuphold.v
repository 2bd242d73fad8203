module t(q, clk, d, en);
  output q;
  input clk, d, en;
  reg q, notif;
  specify
    $setuphold(posedge clk, d, 3, 1, notif);
  endspecify
endmodule
