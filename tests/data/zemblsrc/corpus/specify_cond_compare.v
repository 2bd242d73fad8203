module t(q, clk, d, en);
  output q;
  input clk, d, en;
  reg q, notif;
  specify
    $hold(posedge clk, d &&& (en == 1'b1), 1);
  endspecify
endmodule
