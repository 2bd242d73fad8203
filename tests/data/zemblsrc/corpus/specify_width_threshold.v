module t(q, clk, d, en);
  output q;
  input clk, d, en;
  reg q, notif;
  specify
    $width(posedge clk, 10, 1, notif);
  endspecify
endmodule
