module t;
  real f;
  integer i;
  initial begin
    i = 3;
    f = i + 0.5;
    i = f * 2;
  end
endmodule
