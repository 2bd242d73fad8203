`timescale 1ns/1ps
// An annotated netlist whose cells all carry their delays: IOPATH delays
// with rise and fall on two-input cells, a multiplexer cell whose paths
// start at ports that no gate of its output reads, a buffer with a delay
// of its own before a flip-flop, and inputs that pulse shorter and longer
// than the delays.
primitive dff_udp (q, d, ck);
  output q; reg q;
  input d, ck;
  initial q = 0;
  table
    0 (01) : ? : 0 ;
    1 (01) : ? : 1 ;
    ? (?0) : ? : - ;
    * ?    : ? : - ;
  endtable
endprimitive
module DFF (Q, D, CK); output Q; input D, CK; dff_udp u (Q, D, CK); endmodule
module NAND2 (Y, A, B); output Y; input A, B; nand (Y, A, B);
  specify (A => Y) = 0; (B => Y) = 0; endspecify
endmodule
module XOR2 (Y, A, B); output Y; input A, B; xor (Y, A, B);
  specify (A => Y) = 0; (B => Y) = 0; endspecify
endmodule
module INV (Y, A); output Y; input A; not (Y, A);
  specify (A => Y) = 0; endspecify
endmodule
module MUX2 (Y, A, B, S); output Y; input A, B, S; wire sn, a, b;
  not (sn, S); and (a, A, sn); and (b, B, S); or (Y, a, b);
  specify (A => Y) = 0; (B => Y) = 0; (S => Y) = 0; endspecify
endmodule
module DBUF (Y, A); output Y; input A; buf #(1.5, 0.5) (Y, A); endmodule
module tb;
  reg ck, s; reg [2:0] in;
  reg p, q;
  wire y1, y2, y3, y4, y5, y6, y7, y8, y9, y10, y11;
  NAND2 g1 (y1, in[0], in[1]);
  INV g2 (y2, y1);
  MUX2 g3 (y3, y1, y2, s);
  XOR2 g4 (y4, y3, in[2]);
  DBUF g5 (y5, y4);
  DFF f1 (y6, y5, ck);
  INV g6 (y7, y6);
  NAND2 g7 (y8, y7, in[2]);
  // Pulses shorter than a path's delay, or a gate's, vanish; longer ones pass.
  INV g8 (y9, p);
  DBUF g9 (y10, p);
  XOR2 g10 (y11, p, q);
  initial begin
    p = 0; q = 0;
    #3 p = 1; #0.3 p = 0;
    #3 p = 1; #1.6 p = 0;
    #3 q = 1; #0.2 q = 0;
    #3 p = 1; #0.9 p = 0; #0.2 p = 1; #2 p = 0;
    #3 q = 1; #0.5 p = 1;
  end
  initial begin
    $sdf_annotate(`SDF, tb);
    ck = 0; s = 0; in = 0;
    repeat (16) begin
      #5 in = in + 3; s = in[1] ^ s;
      #2.5 ck = 1;
      #2.5 ck = 0;
    end
    #10 $finish;
  end
  always @(y1) if ($time > 0) $display("%0t y1=%b", $realtime, y1);
  always @(y2) if ($time > 0) $display("%0t y2=%b", $realtime, y2);
  always @(y3) if ($time > 0) $display("%0t y3=%b", $realtime, y3);
  always @(y4) if ($time > 0) $display("%0t y4=%b", $realtime, y4);
  always @(y5) if ($time > 0) $display("%0t y5=%b", $realtime, y5);
  always @(y6) if ($time > 0) $display("%0t y6=%b", $realtime, y6);
  always @(y7) if ($time > 0) $display("%0t y7=%b", $realtime, y7);
  always @(y8) if ($time > 0) $display("%0t y8=%b", $realtime, y8);
  always @(y9) if ($time > 0) $display("%0t y9=%b", $realtime, y9);
  always @(y10) if ($time > 0) $display("%0t y10=%b", $realtime, y10);
  always @(y11) if ($time > 0) $display("%0t y11=%b", $realtime, y11);
endmodule
