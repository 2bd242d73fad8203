module m;
  reg a;
  initial begin
    a = 1;
    ) a = 2;
    a = 3;
  end
endmodule
