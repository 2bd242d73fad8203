`timescale 1ns/1ps
// Cells whose input ports receive delays from mipd.sdf (PORT and
// INTERCONNECT entries). With REF defined the annotated instances are
// cells that write the same delays out as delayed assignments, for a
// simulator that does not annotate port delays.
module buf_cell(y, a); output y; input a; buf #1 g(y, a); endmodule
module vec_cell(y, a); output [1:0] y; input [1:0] a; assign #1 y = ~a; endmodule
module io_cell(y, a); output y; inout a; buf #1 g(y, a); endmodule
module pair(y, a); output y; input a; wire m; buf_cell c1(m, a); buf_cell c2(y, m); endmodule
`ifdef REF
module buf_d(y, a); output y; input a; parameter R = 0, F = 0, Z = 0;
  wire ad; assign #(R, F, Z) ad = a; buf #1 g(y, ad); endmodule
module buf_mtm(y, a); output y; input a;
  wire ad; assign #(1:2:3, 4:5:6) ad = a; buf #1 g(y, ad); endmodule
module vec_d(y, a); output [1:0] y; input [1:0] a; wire [1:0] ad; assign #2 ad = a; assign #1 y = ~ad; endmodule
module io_d(y, a); output y; inout a; wire ad; assign #3 ad = a; buf #1 g(y, ad); endmodule
module pair_d(y, a); output y; input a; wire m; buf_cell c1(m, a); buf_d #(6, 6, 6) c2(y, m); endmodule
`define U2 buf_d #(5, 7, 0)
`define U3 buf_d #(3, 4, 0)
`define U4 buf_d #(2, 3, 4)
`define U5 buf_d #(3, 3, 3)
`define MTM buf_mtm
`define VEC vec_d
`define IO io_d
`define PAIR pair_d
`else
`define U2 buf_cell
`define U3 buf_cell
`define U4 buf_cell
`define U5 buf_cell
`define MTM buf_cell
`define VEC vec_cell
`define IO io_cell
`define PAIR pair
`endif
module tb;
  reg a, en;
  reg [1:0] v;
  wire m, y1, y2, y3, y4, y5, y6, y7, y8;
  wire [1:0] y9;
  wire az = en ? a : 1'bz;
  // An interconnection from u1 to u2: the delay is u2's input delay.
  buf_cell u1(m, a);
  `U2 u2(y1, m);
  // Input delays with rise and fall, and pulses shorter than them.
  `U3 u3(y2, a);
  // A turn-off delay for a port that is left floating.
  `U4 u4(y3, az);
  // An absolute delay and an increment on it.
  `U5 u5(y4, a);
  // Minimum, typical and maximum.
  `MTM u6(y5, a);
  // A vector port.
  `VEC u7(y9, v);
  // An inout port.
  `IO u8(y6, az);
  // A port two levels down.
  `PAIR u9(y7, a);
  // No entry: no delay.
  buf_cell u10(y8, a);
  initial begin
    $sdf_annotate("mipd.sdf", tb);
    a = 0; en = 1; v = 0;
    #20 a = 1; v = 1;
    #20 a = 0; v = 2;
    #20 a = 1;
    #2 a = 0;
    #18 a = 1; v = 3;
    #3.5 a = 0;
    #16.5 en = 0;
    #20 en = 1;
    #1 a = 1; #1 a = 0; #1 a = 1;
    #20 en = 0;
    #20 $finish;
  end
  always @(y1) if ($time > 0) $display("%0t y1=%b", $realtime, y1);
  always @(y2) if ($time > 0) $display("%0t y2=%b", $realtime, y2);
  always @(y3) if ($time > 0) $display("%0t y3=%b", $realtime, y3);
  always @(y4) if ($time > 0) $display("%0t y4=%b", $realtime, y4);
  always @(y5) if ($time > 0) $display("%0t y5=%b", $realtime, y5);
  always @(y9) if ($time > 0) $display("%0t y9=%b", $realtime, y9);
  always @(y6) if ($time > 0) $display("%0t y6=%b", $realtime, y6);
  always @(y7) if ($time > 0) $display("%0t y7=%b", $realtime, y7);
  always @(y8) if ($time > 0) $display("%0t y8=%b", $realtime, y8);
endmodule
