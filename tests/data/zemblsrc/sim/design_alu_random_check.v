// An ALU with a case on an opcode, signed and unsigned results, flags,
// and a self-checking test bench with a function computing the expected
// value and $random stimulus.
module alu(op, a, b, y, zero, neg);
  input [2:0] op; input [15:0] a, b; output [15:0] y; output zero, neg;
  reg [15:0] y;
  always @(op or a or b)
    case (op)
      3'd0: y = a + b;
      3'd1: y = a - b;
      3'd2: y = a & b;
      3'd3: y = a | b;
      3'd4: y = a ^ b;
      3'd5: y = a << b[3:0];
      3'd6: y = a >> b[3:0];
      default: y = (a < b) ? 16'd1 : 16'd0;
    endcase
  assign zero = y == 0;
  assign neg = y[15];
endmodule
module tb;
  reg [2:0] op; reg [15:0] a, b; wire [15:0] y; wire zero, neg;
  integer seed, k, errs;
  alu u (op, a, b, y, zero, neg);
  function [15:0] model;
    input [2:0] op; input [15:0] a, b;
    case (op)
      0: model = a + b; 1: model = a - b; 2: model = a & b; 3: model = a | b;
      4: model = a ^ b; 5: model = a << b[3:0]; 6: model = a >> b[3:0];
      default: model = a < b;
    endcase
  endfunction
  initial begin
    seed = 42; errs = 0;
    for (k = 0; k < 40; k = k + 1) begin
      op = $random(seed); a = $random(seed); b = $random(seed);
      #1 if (y !== model(op, a, b)) errs = errs + 1;
      if (k % 8 == 0) $display("%d %h %h -> %h z%b n%b", op, a, b, y, zero, neg);
    end
    $display("errors %0d", errs);
  end
endmodule
