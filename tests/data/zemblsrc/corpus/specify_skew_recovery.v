module t(q, clk, d, en);
  output q;
  input clk, d, en;
  reg q, notif;
  specify
    $skew(posedge clk, negedge en, 2);
    $recovery(posedge en, clk, 3);
  endspecify
endmodule
