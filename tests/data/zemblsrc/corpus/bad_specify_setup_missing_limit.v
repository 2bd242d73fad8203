module t(q, clk, d, en);
  output q;
  input clk, d, en;
  reg q, notif;
  specify
    $setup(d, posedge clk);
  endspecify
endmodule
