`timescale 1ns/1ps
// A synthesised netlist as one is simulated after layout: cells whose
// output paths the SDF file named by the macro SDF annotates (IOPATH),
// a multiplexer cell built of zero-delay gates without paths, and a
// flip-flop on a user-defined primitive whose data input arrives close to
// the clock edge, so that the annotated delays decide what it takes.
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
module INV (Y, A); output Y; input A; not (Y, A);
  specify (A => Y) = 0; endspecify
endmodule
module MUX2 (Y, A, B, S); output Y; input A, B, S; wire sn, a, b;
  not (sn, S); and (a, A, sn); and (b, B, S); or (Y, a, b);
endmodule
module tb;
  reg ck, s; reg [1:0] in;
  wire y1, y2, y3, y4, y5;
  NAND2 g1 (y1, in[0], in[1]);
  INV g2 (y2, y1);
  MUX2 g3 (y3, y1, y2, s);
  INV g4 (y4, y3);
  DFF f1 (y5, y4, ck);
  initial begin
    $sdf_annotate(`SDF, tb);
    ck = 0; s = 0; in = 0;
    repeat (12) begin
      #5 in = in + 1; s = in[1] ^ s;
      #2 ck = 1;
      #3 ck = 0;
    end
    #10 $finish;
  end
  always @(y1) if ($time > 0) $display("%0t y1=%b", $realtime, y1);
  always @(y2) if ($time > 0) $display("%0t y2=%b", $realtime, y2);
  always @(y3) if ($time > 0) $display("%0t y3=%b", $realtime, y3);
  always @(y4) if ($time > 0) $display("%0t y4=%b", $realtime, y4);
  always @(y5) if ($time > 0) $display("%0t y5=%b", $realtime, y5);
endmodule
