// The lists that assignments, if conditions and case selectors run at each
// pass, in every shape of one group the executor runs without their nodes:
// registers, nets, integers, reals and parameters read alone and at a
// larger width, sized and unsized constants with x and z bits, every binary,
// shift, comparison, unary and reduction operator, one-group part-selects
// and constant bit-selects (also on ascending and negative bounds), signed
// comparisons of integers, real conditions, concatenations and conditional
// operators; next to lists that keep their nodes (function calls, wide
// values). Each statement runs several times, with x and z among its values.
`timescale 1ns / 1ns
module top;
  parameter P = 5;
  reg [7:0] a, b, r;
  reg [3:0] n;
  reg [0:7] asc;
  reg [3:-4] neg;
  reg [39:0] wide;
  reg s;
  integer i, k, m;
  real x;
  wire [7:0] w = a ^ b;
  wire t = a[2];

  function [7:0] twice;
    input [7:0] v;
    twice = v + v;
  endfunction

  task show;
    begin
      r = a + b; $display("add %b", r);
      r = a - b; $display("sub %b", r);
      r = a & b | n; $display("andor %b", r);
      r = a ^ ~b; $display("xor %b", r);
      r = a ~^ b; $display("xnor %b", r);
      r = a * b; $display("mul %b", r);
      r = a / n; $display("div %b", r);
      r = a % n; $display("mod %b", r);
      r = a << n; $display("shl %b", r);
      r = b >> 3; $display("shr %b", r);
      r = -a; $display("neg %b", r);
      r = !a + &b + ~&a + |b + ~|a + ^b + ~^a; $display("red %b", r);
      r = (a == b) + (a != b) + (a === b) + (a !== b); $display("eq %b", r);
      r = (a < b) + (a <= b) + (a > b) + (a >= b); $display("rel %b", r);
      r = a[5:2] + asc[1:4] + neg[2:-1] + wide[37:34]; $display("part %b", r);
      r = a[7] + asc[0] + neg[-4] + wide[33] + t; $display("bit %b", r);
      r = n + 8'b1x0z_0011 + P + 'hf; $display("const %b", r);
      r = w - s; $display("net %b", r);
      r = k; $display("int %b", r);
      r = {a[3:0], n}; $display("cat %b", r);
      r = s ? a : b; $display("cond %b", r);
      r = twice(a); $display("call %b", r);
      wide = wide + a; $display("wide %h", wide);
      if (a) $display("if a"); else $display("if not a");
      if (a[3:1] > 2) $display("if part"); else $display("if not part");
      if (a[6]) $display("if bit"); else $display("if not bit");
      if (k < 0) $display("if negative"); else $display("if not negative");
      if (k < m) $display("if k < m"); else $display("if not k < m");
      if (x) $display("if real"); else $display("if not real");
      if (a == 8'bx) $display("if x"); else $display("if not x");
      if (a === 8'bx) $display("if is x"); else $display("if is not x");
      case (a[1:0] ^ n[1:0])
        2'd0: $display("case 0");
        2'd1: $display("case 1");
        2'bx1: $display("case x1");
        default: $display("case other");
      endcase
      case (a[0])
        1'b0: $display("case bit 0");
        1'b1: $display("case bit 1");
        default: $display("case bit x");
      endcase
    end
  endtask

  initial begin
    wide = 40'h12_3456_789a; asc = 8'b1100_1010; neg = 8'b0110_1001;
    for (i = 0; i < 6; i = i + 1) begin
      case (i)
        0: begin a = 8'd200; b = 8'd55; n = 4'd3; s = 0; k = -7; m = 3; x = 0.0; end
        1: begin a = 8'h0f; b = 8'hf0; n = 4'd2; s = 1; k = 12; m = -2; x = 0.25; end
        2: begin a = 8'bx; b = 8'h01; n = 4'bz; s = 1'bx; k = 0; m = 0; x = -1.5; end
        3: begin a = 8'b10z1_x011; b = 8'b0000_1z11; n = 4'd9; s = 1; k = 'bx; m = 1; x = 1.0e-30; end
        4: begin a = 8'hff; b = 8'hff; n = 4'hf; s = 0; k = -1; m = -1; x = 0.0; end
        default: begin a = 8'h80; b = 8'h7f; n = 4'd8; s = 1'bz; k = 2147483647; m = -2147483647; x = 3.0; end
      endcase
      asc = asc + 1; neg = neg - 3;
      #1 $display("-- %0d", i);
      show;
    end
  end
endmodule
