module t;
  reg a;
  wire (strong0, pull1) w = a;
endmodule
