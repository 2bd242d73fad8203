module t(q, clk, d, en);
  output q;
  input clk, d, en;
  reg q, notif;
  specify
    $nochange(posedge clk, d, 0, 0);
  endspecify
endmodule
