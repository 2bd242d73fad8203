module t(q, clk, d, en);
  output q;
  input clk, d, en;
  reg q, notif;
  specify
    (posedge clk => (q : d)) = 4;
  endspecify
endmodule
