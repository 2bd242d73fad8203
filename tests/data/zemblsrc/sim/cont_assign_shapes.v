// Continuous assignments and concatenations of one group, in every shape
// the executor runs without their nodes, next to those that keep them:
// vector and scalar targets, bits and parts of a target, a declaration's
// own assignment, wired nets with several drivers, a delayed assignment,
// port connections of expressions; concatenations of lone scalars,
// part-selects, constants with x and z bits and expressions, replicated,
// read at a larger width, of exactly 32 bits and wider, an integer element
// with signed arithmetic, concatenations in procedural assignments, if
// conditions and case selectors; conditional operators with known, x, z and
// real conditions, nested in their conditions, arms and in concatenations.
// Every value changes several times, x and z among them; the values are
// printed once they have settled.
`timescale 1ns / 1ns
module sub(i, o);
  input [7:0] i;
  output [7:0] o;
  assign o = {i[3:0], i[7:4]} ^ 8'h5a;
endmodule

module top;
  reg [7:0] a, b, st;
  reg [3:0] n;
  reg s, u;
  integer k, m, q;
  reg [31:0] r32;
  reg [7:0] r;
  wire [7:0] sum, cat, rep, cst, mix;
  wire [15:0] wide16;
  wire [11:0] grown;
  wire [31:0] full, signed_cat;
  wire [39:0] big;
  wire [7:0] parts;
  wire [7:0] dly;
  wire [7:0] port_out;
  wire one, red;
  wire [7:0] sel, cc, rc;
  wire [3:0] inner;
  wire [31:0] ic;
  real x;
  wire [7:0] decl = {a[6:0], a[7] ^ b[0]};
  wor [3:0] wo;
  wand [3:0] wa;
  tri [3:0] tr;

  assign sum = a + b - n;
  assign cat = {s, u, n[1:0], a[3:0]};
  assign rep = {2{a[1:0], n[1:0]}};
  assign cst = {2'b1x, n, 2'bz0};
  assign mix = {a[7:4] + b[3:0], a < b, ^n, s & u, b[7]};
  assign wide16 = {a, b} + 16'd3;
  assign grown = {n, a[3:0]} + 12'hff0;
  assign full = {a, b, st, n, n};
  assign signed_cat = {k / m};
  assign big = {a, b, st, n, n, a};
  assign parts[3:0] = a[7:4] ^ n;
  assign parts[7:4] = {b[0], b[1], s, u};
  assign one = a[2];
  assign red = |{a[1:0], ~n[3]};
  assign #2 dly = {b[3:0], a[7:4]};
  assign wo = n;
  assign wo = {a[1], a[0], b[1], b[0]};
  assign wa = n;
  assign wa = a[5:2];
  assign tr = s ? n : 4'bz;
  assign tr = u ? a[3:0] : 4'bz;
  assign sel = s ? (u ? a : b) : {n, ~n};
  assign cc = (a[0] ? s : u) ? a + b : a - b;
  assign inner = {s ? n[1:0] : a[1:0], u ? 2'b1x : b[1:0]};
  assign ic = (k < m) ? k - m : m * -2;
  assign rc = x ? a : b;
  sub inst(a + {b[3:0], n}, port_out);

  task show;
  begin
    $display("%0d sel %b cc %b rc %b inner %b ic %0d", $time, sel, cc, rc, inner, ic);
    $display("%0d sum %b cat %b rep %b cst %b mix %b w16 %h gr %h full %h sc %0d big %h parts %b one %b red %b dly %b wo %b wa %b tr %b decl %b port %b",
             $time, sum, cat, rep, cst, mix, wide16, grown, full, signed_cat, big, parts, one, red, dly, wo, wa, tr, decl,
             port_out);
  end
  endtask

  initial begin
    st = 8'h3c;
    for (q = 0; q < 6; q = q + 1) begin
      case (q)
        0: begin a = 8'd200; b = 8'd55; n = 4'd3; s = 0; u = 1; k = -7; m = 2; x = 0.0; end
        1: begin a = 8'h0f; b = 8'hf0; n = 4'd2; s = 1; u = 0; k = 12; m = -5; x = 0.25; end
        2: begin a = 8'bx; b = 8'h01; n = 4'bz; s = 1'bx; u = 1; k = 0; m = 3; x = -1.5; end
        3: begin a = 8'b10z1_x011; b = 8'b0000_1z11; n = 4'd9; s = 1; u = 1; k = 'bx; m = 1; x = 1.0e-30; end
        4: begin a = 8'hff; b = 8'hff; n = 4'hf; s = 0; u = 0; k = -1; m = -1; x = 0.0; end
        default: begin a = 8'h80; b = 8'h7f; n = 4'd8; s = 1'bz; u = 1'bx; k = 2147483647; m = -3; x = 3.0; end
      endcase
      st = {st[6:0], st[7] ^ a[q % 8]};
      r = {n[2:0], {2{s}}, b[q % 3], a[1] ^ b[1], 1'b1};
      r32 = {k / m};
      r = s ? {a[3:0], n} : (u ? 8'hx5 : b);
      $display("cond %b", r);
      #1 $display("-- %0d st %b r %b r32 %0d", q, st, r, r32);
      if ({a[0], b[0]}) $display("if cat"); else $display("if not cat");
      case ({s, u})
        2'b00: $display("case 00");
        2'b01: $display("case 01");
        2'b1x: $display("case 1x");
        default: $display("case other");
      endcase
      show;
      #3 show;
    end
  end
endmodule
