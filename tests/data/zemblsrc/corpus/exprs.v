// operator levels, the conditional and concatenations in constant expressions
module exprs;
  parameter A = 1 + 2 * 3 - 4 / 2 % 3;
  parameter B = A << 2 >> 1;
  parameter C = (A == 3) && !(B != 2) || ~A & 4'hF | A ^ 2 ~^ 1;
  parameter D = A > 1 ? B : C ? 1 : 0;
  parameter E = {2'b01, {3{1'b1}}};
  parameter F = -A + &E + ~|E + ^E;
  reg [3:0] x;
  initial x = {E[1:0], E[3], 1'b0};
endmodule
