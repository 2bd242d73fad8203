module t;
  supply0 gnd;
  supply1 vdd;
endmodule
